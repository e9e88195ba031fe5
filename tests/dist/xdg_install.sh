#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installed into a staging prefix (DESTDIR), with the MIME and desktop
# databases updated there and the XDG data folders pointing at it, a .puz and
# an .ipuz file, a .jpz (by its name, or a bare one by its XML root), an .xd
# and an Across Lite text (by its first line) are known as our types and open
# with our desktop entry.
# Usage: xdg_install.sh BUILD_DIR PUZ_FILE
set -euo pipefail
build=$(realpath "$1") puz=$(realpath "$2")
for tool in update-mime-database update-desktop-database xdg-mime mimetype; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (see TEST_PACKAGES in scripts/deps.sh)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR=$tmp/stage cmake --install "$build" --prefix /usr > /dev/null
share=$tmp/stage/usr/share
XDG_DATA_DIRS="$share" update-mime-database "$share/mime"
update-desktop-database "$share/applications"

mkdir -p "$tmp/home/.config" "$tmp/home/.local/share" "$tmp/files"
cp "$puz" "$tmp/files/x.puz"
cp "$puz" "$tmp/files/crossword"     # no extension: known by its magic
printf '{"version":"http://ipuz.org/v2","kind":["http://ipuz.org/crossword#1"],"dimensions":{"width":1,"height":1}}\n' \
    > "$tmp/files/x.ipuz"
printf 'PK\003\004zipped' > "$tmp/files/x.jpz"
printf '<?xml version="1.0"?>\n<crossword-compiler xmlns="http://crossword.info/xml/crossword-compiler"><rectangular-puzzle/></crossword-compiler>\n' \
    > "$tmp/files/bare-jpz"
printf '<crossword-compiler-applet><rectangular-puzzle/></crossword-compiler-applet>\n' > "$tmp/files/applet.xml"
printf 'Title: x\n\n\nAB\n\n\nA1. x ~ AB\n' > "$tmp/files/x.xd"
printf '<ACROSS PUZZLE>\n<TITLE>\n x\n' > "$tmp/files/lite.txt"

# Only the staging prefix: the types can come from nowhere else. No desktop
# session, so xdg-mime takes its generic way through the databases.
xdg() {
    env -i PATH="$PATH" HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" \
        XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_DIRS="$share" xdg-mime "$@"
}
expect() {
    local got
    got=$(xdg "${@:2}")
    echo "xdg-mime ${*:2} -> $got"
    [ "$got" = "$1" ] || fail "expected $1"
}
expect application/x-crossword-puz query filetype "$tmp/files/x.puz"
expect application/x-crossword-puz query filetype "$tmp/files/crossword"
expect application/x-ipuz query filetype "$tmp/files/x.ipuz"
expect application/x-crossword-jpz query filetype "$tmp/files/x.jpz"
expect application/x-crossword-jpz query filetype "$tmp/files/bare-jpz"
expect application/x-crossword-jpz query filetype "$tmp/files/applet.xml"
expect text/x-crossword-xd query filetype "$tmp/files/x.xd"
expect text/x-crossword-across-lite query filetype "$tmp/files/lite.txt"
for type in application/x-crossword-jpz text/x-crossword-xd text/x-crossword-across-lite; do
    expect org.runkelvo.RunKelvo.desktop query default "$type"
done
expect org.runkelvo.RunKelvo.desktop query default application/x-crossword-puz
expect org.runkelvo.RunKelvo.desktop query default application/x-ipuz
grep -qx 'Exec=RunKelvo --choose %f' "$share/applications/org.runkelvo.RunKelvo.desktop" \
    || fail "the desktop entry does not start RunKelvo --choose %f"
