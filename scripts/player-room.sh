#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How much of the room a puzzle program keeps for the player is taken, and
# by what: the stripped size against the limit ./test holds it to and the
# 561,899 bytes of every puzzle program, the sections, and the largest
# functions and data (from the symbols of the unstripped build).
# Usage: scripts/player-room.sh [PLAYER] [COUNT]   (default build/RunKelvo, 25)
set -euo pipefail
player=${1:-build/RunKelvo}
count=${2:-25}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
limit=$(sed -n 's/^limit=//p' "$root/tests/dist/player_size.sh")
[ -f "$player" ] || { echo "no player at $player: build it first (cmake --build build --target RunKelvo)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
strip --strip-all -o "$tmp/RunKelvo" "$player"
size=$(stat -c %s "$tmp/RunKelvo")
echo "stripped player:     $size bytes"
echo "room under ./test's limit of $limit: $((limit - size)) bytes"
echo "room in a puzzle program (561,899): $((561899 - size)) bytes"
echo
echo "sections (bytes):"
size -A "$tmp/RunKelvo" | awk 'NR > 2 && $2 > 1024 { printf "  %-22s %8d\n", $1, $2 }'
echo
echo "largest $count functions and data:"
nm --size-sort --reverse-sort -S -C -t d "$player" 2>/dev/null | head -n "$count" |
    awk '{ size = $2 + 0; kind = $3; $1 = $2 = $3 = ""; sub(/^ +/, ""); printf "  %7d %s %s\n", size, kind, $0 }'
