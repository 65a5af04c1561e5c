# Sourced by the scripts that run the game under Xvfb: `xvfb_start DIR [ARGS...]` starts a
# server of its own on a free display (Xvfb picks it and writes it to DIR/display, so no lock
# is guessed at), exports DISPLAY, and ends the server when the script ends, however it ends.
# Whatever the script starts under the server and puts in `xvfb_children` is killed first, so
# that no process outlives the script and holds the display.

xvfb_pid=
xvfb_children=()

xvfb_stop() {
    local pid
    for pid in "${xvfb_children[@]}"; do
        kill -9 "$pid" 2>/dev/null || true
    done
    xvfb_children=()
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}

xvfb_start() {
    local dir=$1
    shift
    trap xvfb_stop EXIT
    # A script stopped by a signal still ends through its EXIT trap.
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp "$@" 3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfb_pid=$!
    local _
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$dir/display" ]; then
        echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
        exit 1
    fi
    DISPLAY=":$(tr -d '\n' <"$dir/display")"
    export DISPLAY
}
