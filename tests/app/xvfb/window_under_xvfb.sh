#!/usr/bin/env bash
# The game's window under Xvfb, as scripts/play opens it (OpenGL ES through SDL's GL ES
# context, Mesa drawing): it must draw with Mesa's GL ES, put the game's frames on the X
# server's screen, log nothing but its start-up line, and quit cleanly when told to.
# usage: window_under_xvfb.sh PROGRAM SCREEN_COLOURS WORKDIR
set -euo pipefail
program=$1 colours=$2 work=$3
source "$(dirname "$0")/xvfb_server.sh"
rm -rf "$work"
mkdir -p "$work/screen"

fail() {
    echo "window_under_xvfb: $*" >&2
    exit 1
}

xvfb_start "$work" -fbdir "$work/screen"

# SDL's own window framebuffer would load Mesa too: it is turned off, so that Mesa in the
# process means the game's GL ES renderer.
SDL_FRAMEBUFFER_ACCELERATION=0 "$program" --data "$work/data" >"$work/stdout" 2>"$work/stderr" &
game=$!
xvfb_children+=("$game")
# The screen shows the game once it has many colours (an empty one has one or two).
shown=0
for _ in $(seq 60); do
    sleep 0.5
    kill -0 "$game" 2>/dev/null || fail "the window closed by itself: $(cat "$work/stderr")"
    shown=$("$colours" "$work/screen/Xvfb_screen0")
    [ "$shown" -ge 500 ] && break
done
[ "$shown" -ge 500 ] || fail "the screen shows $shown colours: no frame of the game reached it"
grep -q -E 'libgallium|swrast_dri|libEGL_mesa' "/proc/$game/maps" || fail "the window does not draw with Mesa's GL ES"
kill -TERM "$game"
status=0
wait "$game" || status=$?
xvfb_children=()
[ "$status" -eq 0 ] || fail "the window exited with $status after it was asked to quit"
if grep -v -q 'Tovi Care starts' "$work/stderr"; then
    fail "the window logged: $(cat "$work/stderr")"
fi
echo "window_under_xvfb: the window drew with GL ES ($shown colours on the screen) and quit cleanly"
