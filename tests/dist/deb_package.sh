#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package with cpack and checks its name, its metadata and
# what it holds: both programs (stripped, and packing as installed), the
# printing module, the desktop entry, file types, AppStream description, icons, manual pages,
# sample puzzles and copyright. lintian, when installed, finds no error.
# Usage: deb_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$(realpath "$1") version=$2
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate file; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (see TEST_PACKAGES in scripts/deps.sh)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/out" > "$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$tmp/out/runkelvo_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$tmp/out")"
echo "built $(basename "$deb")"

# Metadata, the dependencies computed from the programs' libraries.
dpkg-deb --info "$deb"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = runkelvo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libminizip1; do
    field Depends | tr ',' '\n' | sed 's/^ *//; s/ (>= .*)$//' | grep -qxF "$lib" \
        || fail "Depends lacks $lib: $(field Depends)"
done

dpkg-deb --extract "$deb" "$tmp/root"
usr=$tmp/root/usr
expected=(
    bin/RunKelvo bin/runkelvo-pack lib/runkelvo/runkelvo-print.so
    share/applications/org.runkelvo.RunKelvo.desktop
    share/mime/packages/runkelvo.xml
    share/metainfo/org.runkelvo.RunKelvo.metainfo.xml
    share/man/man6/RunKelvo.6.gz share/man/man1/runkelvo-pack.1.gz
    share/runkelvo/puzzles/sample.txt share/runkelvo/puzzles/german.txt
    share/doc/runkelvo/copyright share/doc/runkelvo/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/runkelvo.png")
done
for path in "${expected[@]}"; do
    [ -f "$usr/$path" ] || fail "the package lacks /usr/$path"
done
for size in 16 22 24 32 48 64 128 256; do
    file -b "$usr/share/icons/hicolor/${size}x${size}/apps/runkelvo.png" | grep -q "PNG image data, $size x $size," \
        || fail "the ${size}x${size} icon is not a $size-pixel PNG"
done
for program in bin/RunKelvo bin/runkelvo-pack lib/runkelvo/runkelvo-print.so; do
    file -b "$usr/$program" | grep -q ', stripped' || fail "/usr/$program is not stripped"
done
for page in man6/RunKelvo.6.gz man1/runkelvo-pack.1.gz; do
    gzip -t "$usr/share/man/$page" || fail "$page is not gzipped"
    if command -v man >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$usr/share/man/$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page: $warnings"
    fi
done
grep -q 'Copyright (c) 2026 The RunKelvo developers' "$usr/share/doc/runkelvo/copyright" || fail "copyright"

desktop-file-validate "$usr/share/applications/org.runkelvo.RunKelvo.desktop" || fail "desktop-file-validate"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$usr/share/metainfo/org.runkelvo.RunKelvo.metainfo.xml" || fail "appstreamcli validate"
fi
if command -v xmllint >/dev/null; then
    xmllint --noout "$usr/share/mime/packages/runkelvo.xml" || fail "the MIME package is not well-formed"
fi

# The programs as installed: the packer finds the player beside it.
[ "$("$usr/bin/runkelvo-pack" --version)" = "runkelvo-pack $version" ] || fail "runkelvo-pack --version"
"$usr/bin/runkelvo-pack" "$usr/share/runkelvo/puzzles/sample.txt" -o "$tmp/sample.run" || fail "packing with the packaged programs"
[ "$(stat -c %s "$tmp/sample.run")" -eq 579717 ] || fail "the packed sample has the wrong size"
# The installed player finds the printing module where the package puts it.
"$usr/bin/RunKelvo" --pdf "$tmp/sample.pdf" "$usr/share/runkelvo/puzzles/sample.txt" 2>"$tmp/pdf.log" \
    || { cat "$tmp/pdf.log"; fail "RunKelvo --pdf with the packaged programs"; }
[ "$(head -c 5 "$tmp/sample.pdf")" = "%PDF-" ] || fail "RunKelvo --pdf wrote no PDF"

if command -v lintian >/dev/null; then
    status=0
    lintian --fail-on error "$deb" > "$tmp/lintian.log" 2>&1 || status=$?
    grep -v 'running with root privileges' "$tmp/lintian.log" || true
    [ "$status" -eq 0 ] || fail "lintian reports errors"
else
    echo "lintian is not installed: skipped"
fi
echo "ok"
