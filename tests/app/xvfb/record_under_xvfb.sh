#!/usr/bin/env bash
# A window session recorded under Xvfb: the window runs for a few seconds with --record and is
# told to quit. Its recording must hold the session's starting options, the stand-in's reward
# video report delivered between frames, and its end; replayed headless it must run to its
# last frame, and a recording of that replay must be the same recording.
# usage: record_under_xvfb.sh PROGRAM WORKDIR
set -euo pipefail
program=$(realpath "$1") work=$2
source "$(dirname "$0")/xvfb_server.sh"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
fail() {
    echo "record_under_xvfb: $*" >&2
    exit 1
}
xvfb_start .
status=0
timeout -s TERM 5 "$program" --renderer software --size 800x600 \
    --data data-window --pictures pictures --record recording.txt 2>window.log || status=$?
xvfb_stop
# timeout's own status when it had to ask the window to quit.
[ "$status" -eq 124 ] || fail "the window ended with $status: $(cat window.log)"
head -2 recording.txt | grep -q '^options --size 800x600 --java-shows$' || fail "no starting options: $(head -3 recording.txt)"
grep -q '^options --store coin=0$' recording.txt || fail "no stored values in the recording"
grep -q '^at [0-9]* java onRewardVideoSuccess$' recording.txt || fail "the stand-in's video report is not recorded"
last=$(tail -1 recording.txt)
[[ "$last" =~ ^frame\ ([0-9]+)$ ]] || fail "the recording does not end with its frame: $last"
[ "${BASH_REMATCH[1]}" -ge 60 ] || fail "the window ran only ${BASH_REMATCH[1]} frames"
{ cat recording.txt; printf 'state\n'; } > replay.txt
"$program" --headless --data data-replayed --pictures pictures --script replay.txt --record recorded-again.txt \
    > replayed.txt || fail "the replay failed"
grep -q '"reward_video_ready":true' replayed.txt || fail "the replay did not get the video report: $(cat replayed.txt)"
diff recording.txt recorded-again.txt || fail "a recording of the replay differs"
echo "record_under_xvfb: ${BASH_REMATCH[1]} frames of a window recorded and replayed"
