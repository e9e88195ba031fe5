#!/bin/sh
# SPDX-License-Identifier: MIT
# run-in-xvfb.sh PROGRAM [ARG...]
#
# Runs PROGRAM against a private virtual X server. Xvfb picks a free display
# itself (-displayfd), so several runs can go on side by side; the program gets
# DISPLAY, a private TMPDIR, XDG_RUNTIME_DIR and XDG_STATE_HOME (so that no
# progress file lands in the real home folder), and the server is stopped
# however the program ends. Exits with the program's status, or 77 (skipped)
# when Xvfb or xdotool is not installed. RUNKELVO_XVFB_SCREEN sets the screen
# (default 1280x1024x24).
set -u

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "run-in-xvfb: $tool is not installed (apt-get install xvfb xauth xdotool)" >&2
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/runkelvo-e2e.XXXXXX") || exit 1
xvfb_pid=
child=

stop_server() {
    if [ -n "$child" ]; then
        kill "$child" 2>/dev/null
        wait "$child" 2>/dev/null
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    fi
    rm -rf "$work"
}
trap stop_server EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb writes the display number, then a newline, to fd 3 once it accepts
# connections.
Xvfb -displayfd 3 -screen 0 "${RUNKELVO_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!

tries=0
until [ "$(wc -l <"$work/display")" -ge 1 ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "run-in-xvfb: Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        xvfb_pid=
        exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then
        echo "run-in-xvfb: Xvfb gave no display within 30 s" >&2
        exit 1
    fi
    sleep 0.1
done
display=$(head -n 1 "$work/display")

mkdir -m 700 "$work/tmp" "$work/runtime" "$work/state"
unset WAYLAND_DISPLAY
DISPLAY=":$display" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_STATE_HOME="$work/state" QT_QPA_PLATFORM=xcb \
    "$@" &
child=$!
wait "$child"
status=$?
child=
if [ "$status" -ne 0 ]; then
    echo "run-in-xvfb: $1 ended with status $status (display :$display)" >&2
fi
exit "$status"
