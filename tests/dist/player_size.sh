#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The player, built for size and stripped as a distribution ships it, leaves
# room to spare under the 561,899 bytes a puzzle program keeps for it.
# Usage: player_size.sh PLAYER
set -euo pipefail
player=$1
limit=400000
command -v strip >/dev/null || { echo "strip is not installed (package binutils)"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
strip --strip-all -o "$tmp/RunKelvo" "$player"
size=$(stat -c %s "$tmp/RunKelvo")
echo "stripped player: $size bytes (at most $limit, $((limit - size)) to spare; a puzzle program keeps 561,899 for it)"
[ "$size" -le "$limit" ] || { echo "FAIL: the stripped player has grown past $limit bytes (scripts/player-room.sh shows what takes the room)"; exit 1; }
