# SPDX-License-Identifier: MIT
"""RunKelvo --pdf end to end, with no display: the PDF's text (pdftotext)
holds the title, the author, the copyright, every clue and the notes; its
first page rendered (pdftoppm) shows the grid as the puzzle has it, with
its circles, its shading and, with --with-letters, the letters kept for
the puzzle.
Bad files, an unwritable output and wrong usage end with a message and
status 1 or 2.

Usage: e2e_pdf.py PLAYER PUZZLE_TEXT"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def read_puzzle(path):
    """The grid rows, the circle and shading maps, the keys and the clues."""
    sections = {"grid": [], "circles": [], "shading": [], "across": [], "down": []}
    keys = {}
    current = None
    with open(path, encoding="utf-8") as text:
        for raw in text:
            line = raw.rstrip("\n")
            # In a map, '#' is a black square; elsewhere it starts a comment.
            if not line.strip() or (line.startswith("#") and current not in ("grid", "circles", "shading")):
                continue
            key = re.match(r"^([a-z]+):\s*(.*)$", line)
            if key and key.group(1) in sections:
                current = key.group(1)
            elif key:
                keys[key.group(1)] = key.group(2)
                current = None
            elif current:
                sections[current].append(line.strip())
    clues = [re.sub(r"^\d+\s+", "", line) for line in sections["across"] + sections["down"]]
    return sections, keys, clues


def squares(row):
    """A map row's squares: one character, or a bracketed run."""
    return re.findall(r"\[[^\]]*\]|.", row)


def run(player, *args, env=None):
    return subprocess.run([player, *args], capture_output=True, text=True, timeout=120, env=env)


def words(text):
    return " ".join(text.split())


class Page:
    """The first page of a PDF rendered at `dpi`, read from pdftoppm's PPM."""

    def __init__(self, pdf, dpi, folder):
        stem = os.path.join(folder, "page")
        subprocess.run(["pdftoppm", "-r", str(dpi), "-f", "1", "-l", "1", pdf, stem], check=True, timeout=120)
        name = [n for n in os.listdir(folder) if n.startswith("page") and n.endswith(".ppm")][0]
        with open(os.path.join(folder, name), "rb") as image:
            data = image.read()
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        check(header, "pdftoppm gave no PPM image")
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self.pixels = data[header.end():]
        os.remove(os.path.join(folder, name))

    def rgb(self, x, y):
        i = (int(y) * self.width + int(x)) * 3
        return tuple(self.pixels[i:i + 3])

    def dark(self, x, y):
        return sum(self.rgb(x, y)) < 3 * 128

    def longest_run(self, y):
        """The longest run of dark pixels on row y: (length, start)."""
        best, start, length = (0, 0), 0, 0
        for x in range(self.width):
            if self.dark(x, y):
                if length == 0:
                    start = x
                length += 1
                best = max(best, (length, start))
            else:
                length = 0
        return best

    def grid_box(self):
        """The grid's outer border: the rows whose dark run is the page's longest."""
        runs = [self.longest_run(y) for y in range(self.height)]
        longest = max(length for length, _ in runs)
        rows = [y for y, (length, _) in enumerate(runs) if length >= longest * 0.97]
        length, left = runs[rows[0]]
        return left, rows[0], left + length, rows[-1]


def check_grid(page, sections, letters_at=()):
    grid = [squares(row) for row in sections["grid"]]
    circles = [squares(row) for row in sections["circles"]]
    shading = [squares(row) for row in sections["shading"]]
    left, top, right, bottom = page.grid_box()
    cols, rows = len(grid[0]), len(grid)
    cell_w, cell_h = (right - left) / cols, (bottom - top) / rows
    check(abs(cell_w - cell_h) < 2, "the grid's squares are not square: %.1f x %.1f" % (cell_w, cell_h))

    def at(col, row, fx, fy):
        return left + (col + fx) * cell_w, top + (row + fy) * cell_h

    def ink(col, row, x0, y0, x1, y1):
        (ax, ay), (bx, by) = at(col, row, x0, y0), at(col, row, x1, y1)
        return sum(page.dark(x, y) for y in range(int(ay), int(by) + 1) for x in range(int(ax), int(bx) + 1))

    for row in range(rows):
        for col in range(cols):
            where = "square %d,%d" % (col + 1, row + 1)
            black = grid[row][col] == "#"
            shade = shading[row][col] if shading else "."
            centre = page.rgb(*at(col, row, 0.5, 0.3))
            if black:
                check(sum(centre) < 3 * 60, where + " should be black, is " + str(centre))
                continue
            if shade == "*":
                check(all(100 < c < 240 for c in centre) and max(centre) - min(centre) < 20,
                      where + " should be grey, is " + str(centre))
            elif shade.startswith("["):
                want = bytes.fromhex(shade[1:-1])
                check(all(abs(a - b) < 24 for a, b in zip(centre, want)),
                      where + " should be #%s, is %s" % (shade[1:-1], centre))
            else:
                check(min(centre) > 230, where + " should be white, is " + str(centre))
            circled = circles and circles[row][col] == "O"
            ring = ink(col, row, 0.03, 0.45, 0.13, 0.55) > 0 and ink(col, row, 0.87, 0.45, 0.97, 0.55) > 0
            check(ring == bool(circled), where + (" has no circle" if circled else " has a circle"))
            lettered = ink(col, row, 0.25, 0.45, 0.75, 0.8) > 0
            check(lettered == ((col + 1, row + 1) in letters_at),
                  where + (" shows no letter" if not lettered else " shows a letter"))


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    player, puzzle = sys.argv[1], sys.argv[2]
    for tool in ("pdftotext", "pdftoppm"):
        if not shutil.which(tool):
            print("%s is not installed (package poppler-utils)" % tool)
            return SKIP
    sections, keys, clues = read_puzzle(puzzle)
    work = tempfile.mkdtemp(prefix="runkelvo-pdf-")
    # No display at all: the PDF is made without one.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["XDG_STATE_HOME"] = os.path.join(work, "state")
    try:
        pdf = os.path.join(work, "puzzle.pdf")
        made = run(player, "--pdf", pdf, puzzle, env=env)
        check(made.returncode == 0, "--pdf ended with %d: %s" % (made.returncode, made.stderr))
        text = subprocess.run(["pdftotext", "-raw", "-enc", "UTF-8", pdf, "-"], capture_output=True,
                              text=True, check=True, timeout=120).stdout
        flat = words(text)
        for wanted in [keys["title"], keys["author"], keys["copyright"], keys["notes"], "ACROSS", "DOWN"] + clues:
            check(words(wanted) in flat, "the PDF's text lacks %r:\n%s" % (wanted, text))
        check(flat.index("ACROSS") < flat.index(words(clues[0])) < flat.index("DOWN"),
              "the across clues are not under ACROSS before DOWN")
        check_grid(Page(pdf, 100, work), sections)

        # The letters kept for the puzzle: the window keeps them in the
        # puzzle's folder under the state folder, which the player makes on
        # start; they are written there as the window writes them.
        player_run = subprocess.Popen([player, "-platform", "offscreen", puzzle], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        state = os.path.join(env["XDG_STATE_HOME"], "runkelvo")
        end = time.monotonic() + 30
        while not (os.path.isdir(state) and os.listdir(state)) and time.monotonic() < end:
            time.sleep(0.05)
        player_run.send_signal(signal.SIGKILL)
        player_run.wait()
        keyed = [os.path.join(state, name) for name in os.listdir(state)] if os.path.isdir(state) else []
        check(len(keyed) == 1, "the player made no folder for the puzzle's letters in " + state)
        title = os.path.splitext(os.path.basename(puzzle))[0].upper()
        with open(os.path.join(keyed[0], title + ".ANTXS"), "wb") as kept:
            kept.write(b"C   \r\n    \r\n  T \r\n    \r\n")
        lettered = os.path.join(work, "letters.pdf")
        made = run(player, "--pdf", lettered, "--with-letters", puzzle, env=env)
        check(made.returncode == 0, "--pdf --with-letters ended with %d: %s" % (made.returncode, made.stderr))
        check_grid(Page(lettered, 100, work), sections, letters_at={(1, 1), (3, 3)})
        # Without --with-letters the kept letters stay off the page.
        made = run(player, "--pdf", lettered, puzzle, env=env)
        check(made.returncode == 0, "--pdf ended with %d: %s" % (made.returncode, made.stderr))
        check_grid(Page(lettered, 100, work), sections)

        # What cannot be done says why, and leaves no PDF behind.
        missing = os.path.join(work, "no-such.puz")
        failed = run(player, "--pdf", os.path.join(work, "x.pdf"), missing, env=env)
        check(failed.returncode == 1 and "no-such.puz" in failed.stderr,
              "an unreadable puzzle: status %d, %r" % (failed.returncode, failed.stderr))
        check(not os.path.exists(os.path.join(work, "x.pdf")), "a PDF was written for an unreadable puzzle")
        unwritable = os.path.join(work, "no-folder", "x.pdf")
        failed = run(player, "--pdf", unwritable, puzzle, env=env)
        check(failed.returncode == 1 and "cannot write " + unwritable in failed.stderr,
              "an unwritable PDF: status %d, %r" % (failed.returncode, failed.stderr))
        failed = run(player, "--pdf", puzzle, env=env)
        check(failed.returncode == 2 and "--pdf needs the puzzle file" in failed.stderr,
              "--pdf without a puzzle: status %d, %r" % (failed.returncode, failed.stderr))
    except Failure as failure:
        print("FAIL: %s" % failure)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
