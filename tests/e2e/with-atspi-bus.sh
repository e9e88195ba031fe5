#!/bin/sh
# SPDX-License-Identifier: MIT
# with-atspi-bus.sh PROGRAM [ARG...]
#
# Runs PROGRAM on a private virtual display (run-in-xvfb.sh) inside a session
# D-Bus of its own, where the AT-SPI bus and registry start on demand, as a
# screen reader finds them on a desktop. Exits 77 (skipped) when the bus or
# the registry is not installed.
set -u
here=$(dirname "$0")
if ! command -v dbus-run-session >/dev/null 2>&1; then
    echo "with-atspi-bus: dbus-run-session is not installed (apt-get install dbus-bin)" >&2
    exit 77
fi
if [ ! -e /usr/share/dbus-1/services/org.a11y.Bus.service ]; then
    echo "with-atspi-bus: the AT-SPI bus is not installed (apt-get install at-spi2-core)" >&2
    exit 77
fi
if ! command -v dbus-send >/dev/null 2>&1; then
    echo "with-atspi-bus: dbus-send is not installed (apt-get install dbus-bin)" >&2
    exit 77
fi
# Inside the session: start the accessibility bus the way a desktop session
# does at login (asking it for its address starts it), then the program.
exec "$here/run-in-xvfb.sh" dbus-run-session -- sh -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null || exit 77
    exec "$@"' with-atspi-bus "$@"
