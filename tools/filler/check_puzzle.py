#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Check a RunKelvo puzzle text file.

Usage: check_puzzle.py [--american] FILE...

Parses the text format (comments, author:, language:, grid:, across:, down:), recomputes the
clue numbering from the grid, and checks that the across and down lines match the words of
the grid one for one, in order and with the right numbers.  It also checks the grid is N x N,
each cell is '#' or one letter, the author and clue lengths in Windows-1252 bytes, the word
limit and the language range.  With --american it also checks the house style of a
daily-style English puzzle: 180-degree rotational symmetry, no word shorter than three
letters, every white cell in both an across and a down word, letters A-Z only, no repeated
entries, and a connected grid.  Prints the grid and its words and exits non-zero on error.
"""
import sys

MAX_CLUE_BYTES = 80
MAX_AUTHOR_BYTES = 60
MAX_WORDS = 180


def cp1252_len(text, what, errors):
    try:
        return len(text.encode("cp1252"))
    except UnicodeEncodeError as exc:
        errors.append(f"{what}: not representable in Windows-1252 ({exc.reason})")
        return len(text.encode("utf-8"))


def parse(path):
    errors = []
    info = {"author": "", "language": 0, "grid": [], "across": [], "down": []}
    section = None
    seen = set()
    with open(path, encoding="utf-8") as fh:
        lines = fh.read().splitlines()
    for lineno, raw in enumerate(lines, 1):
        line = raw.rstrip("\r").strip()
        key = line if line in ("grid:", "across:", "down:") else None
        if section == "grid" and key is None and not line.startswith(("author:", "language:")):
            # Inside the grid every non-blank line is a row ('#' is a black cell there,
            # not a comment); a blank line ends the rows.
            if line:
                info["grid"].append(line)
            elif info["grid"]:
                section = "after-grid"
            continue
        if not line or line.startswith("#"):
            continue
        if key:
            section = key[:-1]
            if section in seen:
                errors.append(f"line {lineno}: section {key} repeated")
            seen.add(section)
            continue
        if section in (None, "after-grid") or line.startswith(("author:", "language:")):
            if line.startswith("author:"):
                info["author"] = line[len("author:"):].strip()
            elif line.startswith("language:"):
                value = line[len("language:"):].strip()
                if not value.isdigit():
                    errors.append(f"line {lineno}: bad language {value!r}")
                else:
                    info["language"] = int(value)
            else:
                errors.append(f"line {lineno}: unexpected line outside a section: {line!r}")
        else:
            number, _, text = line.strip().partition(" ")
            if not number.isdigit() or not text.strip():
                errors.append(f"line {lineno}: clue line must be 'NUMBER TEXT': {line!r}")
                continue
            info[section].append((int(number), text.strip(), lineno))
    for name in ("grid", "across", "down"):
        if name not in seen:
            errors.append(f"missing section {name}:")
    return info, errors


def number_grid(grid):
    """Return (across, down) as lists of (number, word, cells) in reading order."""
    n = len(grid)

    def white(r, c):
        return 0 <= r < n and 0 <= c < n and grid[r][c] != "#"

    across, down = [], []
    number = 0
    for r in range(n):
        for c in range(n):
            if not white(r, c):
                continue
            starts_a = not white(r, c - 1) and white(r, c + 1)
            starts_d = not white(r - 1, c) and white(r + 1, c)
            if not (starts_a or starts_d):
                continue
            number += 1
            if starts_a:
                cells = []
                cc = c
                while white(r, cc):
                    cells.append((r, cc))
                    cc += 1
                across.append((number, "".join(grid[y][x] for y, x in cells), cells))
            if starts_d:
                cells = []
                rr = r
                while white(rr, c):
                    cells.append((rr, c))
                    rr += 1
                down.append((number, "".join(grid[y][x] for y, x in cells), cells))
    return across, down


def check(path, american):
    info, errors = parse(path)
    grid = info["grid"]
    n = len(grid)
    if n == 0:
        errors.append("empty grid")
        return errors
    for r, row in enumerate(grid):
        if len(row) != n:
            errors.append(f"grid row {r + 1} has {len(row)} cells, expected {n}")
        for ch in row:
            if ch != "#" and not ch.isalpha():
                errors.append(f"grid row {r + 1}: bad cell {ch!r}")
            elif ch.isalpha() and ch != ch.upper() and ch != "ß":
                errors.append(f"grid row {r + 1}: lower-case cell {ch!r}")
            elif ch.isalpha():
                cp1252_len(ch, f"grid row {r + 1}", errors)
    if errors:
        return errors
    if not 0 <= info["language"] <= 8:
        errors.append(f"language {info['language']} out of range 0..8")
    if info["author"] != "--" and cp1252_len(info["author"], "author", errors) > MAX_AUTHOR_BYTES:
        errors.append("author longer than 60 bytes")

    across, down = number_grid(grid)
    for label, words, clues in (("across", across, info["across"]), ("down", down, info["down"])):
        if len(words) != len(clues):
            errors.append(f"{label}: grid has {len(words)} words but file has {len(clues)} clues")
        for (num, word, _), (cnum, text, lineno) in zip(words, clues):
            if num != cnum:
                errors.append(f"line {lineno}: {label} clue numbered {cnum}, expected {num} ({word})")
            size = cp1252_len(text, f"line {lineno}", errors)
            if size > MAX_CLUE_BYTES:
                errors.append(f"line {lineno}: clue is {size} bytes (max {MAX_CLUE_BYTES})")
    total = len(across) + len(down)
    if total > MAX_WORDS:
        errors.append(f"{total} words, more than {MAX_WORDS}")

    in_across = {cell for _, _, cells in across for cell in cells}
    in_down = {cell for _, _, cells in down for cell in cells}
    whites = [(r, c) for r in range(n) for c in range(n) if grid[r][c] != "#"]
    for cell in whites:
        if cell not in in_across and cell not in in_down:
            errors.append(f"cell {cell} is in no word")

    if american:
        for r in range(n):
            for c in range(n):
                if (grid[r][c] == "#") != (grid[n - 1 - r][n - 1 - c] == "#"):
                    errors.append(f"not symmetric at row {r + 1}, column {c + 1}")
        for cell in whites:
            if cell not in in_across or cell not in in_down:
                errors.append(f"cell {cell} is unchecked")
            if not "A" <= grid[cell[0]][cell[1]] <= "Z":
                errors.append(f"cell {cell} is not A-Z")
        seen = {}
        for num, word, _ in across + down:
            if len(word) < 3:
                errors.append(f"word {num} {word} shorter than 3 letters")
            if word in seen:
                errors.append(f"word {word} repeated")
            seen[word] = num
        start = whites[0]
        reach = {start}
        stack = [start]
        white_set = set(whites)
        while stack:
            r, c = stack.pop()
            for nb in ((r + 1, c), (r - 1, c), (r, c + 1), (r, c - 1)):
                if nb in white_set and nb not in reach:
                    reach.add(nb)
                    stack.append(nb)
        if len(reach) != len(white_set):
            errors.append("white cells are not all connected")

    print(f"{path}: {n}x{n}, {len(across)} across + {len(down)} down = {total} words, "
          f"{n * n - len(whites)} black cells, author {info['author']!r}, language {info['language']}")
    print("\n".join("  " + row for row in grid))
    for label, words, clues in (("across", across, info["across"]), ("down", down, info["down"])):
        print(f"  {label}:")
        for (num, word, _), (_, text, _) in zip(words, clues):
            size = cp1252_len(text, "", [])
            print(f"    {num:>3} {word:<15} [{size:>2}] {text}")
    return errors


def main(argv):
    american = "--american" in argv
    paths = [a for a in argv if a != "--american"]
    if not paths:
        print(__doc__)
        return 2
    status = 0
    for path in paths:
        errors = check(path, american)
        if errors:
            status = 1
            for e in errors:
                print(f"{path}: ERROR: {e}")
        else:
            print(f"{path}: OK")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
