#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The player, built with -O2 and stripped as a distribution ships it, leaves
# room to spare under the 561,899 bytes a puzzle program keeps for it.
# Usage: player_size.sh PLAYER
set -euo pipefail
player=$1
limit=520000
command -v strip >/dev/null || { echo "strip is not installed (package binutils)"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
strip --strip-all -o "$tmp/RunKelvo" "$player"
size=$(stat -c %s "$tmp/RunKelvo")
echo "stripped player: $size bytes (at most $limit; a puzzle program keeps 561,899 for it)"
[ "$size" -le "$limit" ] || { echo "FAIL: the stripped player has grown past $limit bytes"; exit 1; }
