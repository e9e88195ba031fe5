#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A player with debugging information, too large to carry a puzzle as it is,
# still packs: the packer strips a copy. Without strip and objcopy it says
# what to install and writes nothing.
# Usage: pack_debug_player.sh PACKER PLAYER PUZZLE.txt
set -euo pipefail
packer=$(realpath "$1") player=$(realpath "$2") puzzle=$(realpath "$3")
command -v objcopy >/dev/null && command -v strip >/dev/null \
    || { echo "objcopy and strip are not installed (package binutils)"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
fail() { echo "FAIL: $*"; exit 1; }

# A player built with -g is used as it is; to others a debugging section is
# added, as -g leaves it: not loaded, removed by strip.
if [ "$(stat -c %s "$player")" -gt 561899 ]; then
    cp "$player" RunKelvo-g
else
    head -c 600000 /dev/urandom > dwarf
    objcopy --add-section .debug_padding=dwarf --set-section-flags .debug_padding=readonly,debug \
        "$player" RunKelvo-g
fi
[ "$(stat -c %s RunKelvo-g)" -gt 561899 ] || fail "the test player is not over the limit"
cp RunKelvo-g RunKelvo-g.orig

mkdir scratch
TMPDIR=$tmp/scratch "$packer" "$puzzle" --player RunKelvo-g -o out.run \
    || fail "packing with a player carrying debugging sections"
[ -z "$(ls -A scratch)" ] || fail "the stripped copy was left behind: $(ls -A scratch)"
[ "$(stat -c %s out.run)" -eq 579717 ] || fail "out.run is $(stat -c %s out.run) bytes"
[ -x out.run ] || fail "out.run is not executable"
strip --strip-all -o stripped RunKelvo-g
n=$(stat -c %s stripped)
cmp -n "$n" stripped out.run || fail "out.run does not start with the stripped player"
cmp -s <(tail -c +$((n + 1)) out.run | head -c $((561899 - n))) <(head -c $((561899 - n)) /dev/zero) \
    || fail "the stripped player is not followed by zero padding"
cmp RunKelvo-g RunKelvo-g.orig || fail "the player itself was changed"
"$packer" --dump out.run > dumped.txt || fail "--dump of the packed program"
grep -q '^grid:' dumped.txt || fail "the packed program holds no puzzle"

# No strip and no objcopy on PATH: a message that says what to do.
mkdir nobin
set +e
PATH=$tmp/nobin "$packer" "$puzzle" --player RunKelvo-g -o none.run 2> err.txt
status=$?
set -e
cat err.txt
[ "$status" -ne 0 ] || fail "packing without strip or objcopy succeeded"
grep -q 'install binutils' err.txt || fail "the message does not say to install binutils"
grep -q -- '--player RunKelvo.stripped' err.txt || fail "the message does not say how to strip by hand"
[ ! -e none.run ] || fail "a program was written"
echo "ok: a player of $(stat -c %s RunKelvo-g) bytes packed from a stripped copy of $n bytes"
