# SPDX-License-Identifier: MIT
"""The packed program as a solver sees it on a dark desktop style and on a
dense screen: screenshots of the real X server, with the contrast of the
text against its ground measured on them, the help picture's sharpness and
the scrolled list's top entry.

    e2e_looks.py RUNKELVO-PACK PLAYER sample.txt SHOTS-DIR
"""

import os
import struct
import subprocess
import sys
import zlib

from e2e_support import Player, check, main, wait_for, windows, xdo

CREAM = (255, 251, 240)
CAPTION = (48, 140, 198)
FACE = (239, 239, 239)
BORDER = 8


class Screen:
    """The X screen, read with xwd (true-colour pixels of 24 or 32 bits)."""

    def __init__(self):
        data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True, timeout=20).stdout
        f = struct.unpack(">25I", data[:100])
        header_size, self.width, self.height, order = f[0], f[4], f[5], f[7]
        self.bpl, masks, ncolours = f[12], f[14:17], f[19]
        check(f[11] in (24, 32), "xwd gave %d bits per pixel" % f[11])
        self.bytes = f[11] // 8
        self.order = "little" if order == 0 else "big"
        self.shifts = [(m & -m).bit_length() - 1 for m in masks]
        start = header_size + ncolours * 12
        self.pixels = data[start:start + self.bpl * self.height]

    def rgb(self, x, y):
        i = y * self.bpl + x * self.bytes
        v = int.from_bytes(self.pixels[i:i + self.bytes], self.order)
        return tuple((v >> s) & 0xFF for s in self.shifts)

    def row(self, left, top, width):
        """The red, green and blue bytes of `width` pixels from (left, top)."""
        i = top * self.bpl + left * self.bytes
        pixels = self.pixels[i:i + width * self.bytes]
        out = bytearray(3 * width)
        for channel, shift in enumerate(self.shifts):
            if shift % 8:
                return bytes(c for x in range(left, left + width) for c in self.rgb(x, top))
            at = shift // 8 if self.order == "little" else self.bytes - 1 - shift // 8
            out[channel::3] = pixels[at::self.bytes]
        return bytes(out)

    def save(self, path, left, top, width, height):
        rows = [b"\0" + self.row(left, y, width) for y in range(top, top + height)]

        def chunk(tag, body):
            return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))

        with open(path, "wb") as png:
            png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                      + chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


def contrast(a, b):
    def luminance(c):
        lin = [v / 255 / 12.92 if v / 255 <= 0.03928 else ((v / 255 + 0.055) / 1.055) ** 2.4 for v in c]
        return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]

    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def reading(screen, area):
    """The commonest colour of the area and the strongest contrast against it."""
    counts = {}
    x0, y0, w, h = area
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            c = screen.rgb(x, y)
            counts[c] = counts.get(c, 0) + 1
    ground = max(counts, key=counts.get)
    return ground, max(contrast(ground, c) for c in counts)


class Window:
    def __init__(self, wid, scale):
        self.scale = scale
        shell = dict(line.split("=", 1) for line in xdo("getwindowgeometry", "--shell", wid).split())
        self.left, self.top = int(shell["X"]), int(shell["Y"])
        self.width, self.height = int(shell["WIDTH"]), int(shell["HEIGHT"])

    def area(self, x, y, w, h, inside=True):
        k, b = self.scale, BORDER if inside else 0
        return (self.left + (b + x) * k, self.top + (b + y) * k, w * k, h * k)


def check_text(screen, win, what, area, ground, least):
    seen, ratio = reading(screen, win.area(*area))
    check(seen == ground, "%s: ground %r, expected %r" % (what, seen, ground))
    check(ratio >= least, "%s: contrast %.2f, at least %.1f expected" % (what, ratio, least))


def looks(pack, player, puzzle, shots, env, name):
    scale = int(env.get("QT_SCALE_FACTOR", "1"))
    os.makedirs(shots, exist_ok=True)
    p = Player(pack, player, puzzle, name, env)
    try:
        win = Window(p.window, scale)
        check(win.width == (696 + 2 * BORDER) * scale, "the window is %d wide" % win.width)
        xdo("windowfocus", "--sync", p.window)
        # Select 1 across from the keyboard so the clue bar has text.
        xdo("key", "--delay", "50", "Tab", "Down")
        screen = wait_for(lambda: (lambda s: s if reading(s, win.area(0, 492, 300, 18))[1] > 5 else None)(Screen()),
                          "the clue bar to show a clue")
        screen.save(os.path.join(shots, name + ".png"), win.left, win.top, win.width, win.height)
        for text in [("ACROSS heading", (491, 0, 185, 14), CAPTION, 3.5),
                     ("selected entry", (491, 20, 150, 14), CAPTION, 3.5),
                     ("ACROSS entry", (491, 20 + 16, 150, 14), CREAM, 15),
                     ("DOWN entry", (491, 265, 150, 13), CREAM, 15),
                     ("clue bar", (0, 492, 300, 18), CREAM, 10),
                     ("notice", (433, 536, 261, 14), FACE, 3.4)]:
            check_text(screen, win, *text)

        # Scrolled to its last entry, the list shows its top entry from its
        # first line: no ink on the top row, the number's ink below them.
        # (Fill Word ends the selected word, so End reaches the list.)
        xdo("key", "--delay", "50", "ctrl+shift+l", "End")
        xdo("sleep", "0.5")
        screen = Screen()
        screen.save(os.path.join(shots, name + "-scrolled.png"), *win.area(491, 20, 202, 210))
        ground, ink = reading(screen, win.area(491, 20, 170, 1))
        check(ground == CREAM and ink == 1, "the top entry is cut: ink on the list's top row")
        check(reading(screen, win.area(493, 22, 14, 10))[1] > 3, "the top line has no number")

        # The help picture: drawn for the screen's density, not enlarged.
        xdo("key", "Escape", "F1")
        helper = wait_for(lambda: windows("^Tavrindle Player Help$"), "the help window")[0]
        # With no window manager the help window first shows unpainted until
        # it is placed; put it at the screen's corner as a manager would.
        xdo("windowmove", "--sync", helper, "0", "0")
        shape = Window(helper, scale)
        check((shape.width, shape.height) == (333 * scale, 314 * scale),
              "the help window is %dx%d" % (shape.width, shape.height))
        xdo("sleep", "0.5")
        screen = Screen()
        screen.save(os.path.join(shots, name + "-help.png"), shape.left, shape.top, shape.width, shape.height)
        if scale == 2:
            # An enlarged picture repeats every pixel in a 2 x 2 block; one
            # drawn anew has detail inside the blocks along every letter.
            mixed = sum(1 for y in range(shape.top, shape.top + shape.height, 2)
                        for x in range(shape.left, shape.left + shape.width, 2)
                        if len({screen.rgb(x + dx, y + dy) for dx in (0, 1) for dy in (0, 1)}) > 1)
            blocks = shape.width * shape.height // 4
            check(mixed * 50 > blocks, "the help picture is enlarged: %d of %d blocks hold detail" % (mixed, blocks))
        xdo("key", "F1")
        wait_for(lambda: not windows("^Tavrindle Player Help$"), "the help window to close")
        xdo("windowfocus", "--sync", p.window, "key", "ctrl+q")
        check(p.ended() == 0, "the player ended with an error")
    finally:
        p.stop()


def dark_and_dense(pack, player, puzzle, shots):
    looks(pack, player, puzzle, shots, {"QT_STYLE_OVERRIDE": "Adwaita-Dark"}, "dark")
    looks(pack, player, puzzle, shots, {"QT_SCALE_FACTOR": "2"}, "dense")
    looks(pack, player, puzzle, shots, {"QT_SCALE_FACTOR": "2", "QT_STYLE_OVERRIDE": "Adwaita-Dark"}, "dark-dense")


if __name__ == "__main__":
    if subprocess.run(["sh", "-c", "command -v xwd"], capture_output=True).returncode != 0:
        print("e2e_looks: xwd is not installed (apt-get install x11-apps)")
        sys.exit(77)
    sys.exit(main(dark_and_dense, sys.argv))
