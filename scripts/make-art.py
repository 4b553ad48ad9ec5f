#!/usr/bin/env python3
"""Draws the IDE's images: the application icon, the toolbar buttons and the About picture.

    make-art.py COMMANDS.DEF OUTDIR

Writes OUTDIR/torvale.ico (48, 32, 24 and 16 pixels square), OUTDIR/toolbar16.bmp,
toolbar24.bmp and toolbar32.bmp (one square image per toolbar button, in the button order
of COMMANDS.DEF, on a magenta background that the toolbar treats as transparent) and
OUTDIR/about100.bmp, about150.bmp and about200.bmp (the About picture for 100, 150 and
200 % scaling). Every size is drawn at its own resolution from the same shapes, never
stretched from another; the script needs only Python's standard library.
"""
import math
import os
import re
import struct
import sys

MAGENTA = (255, 0, 255)


def snap(v):
    """The pixel edge nearest to v (halves go up, unlike round())."""
    return int(math.floor(v + 0.5))


class Canvas:
    """An RGB(A) picture with a few filled shapes, optionally supersampled. Shapes are given
    in design units, `scale` pixels each: the same drawing makes a picture of any size, each
    drawn at its own resolution. Rectangles snap to whole pixels, so that lines stay sharp."""

    def __init__(self, width, height, fill=(0, 0, 0), alpha=255, scale=1.0):
        self.width, self.height = width, height
        self.scale = scale
        self.px = [[(fill[0], fill[1], fill[2], alpha) for _ in range(width)] for _ in range(height)]

    def put(self, x, y, colour, cover=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height) or cover <= 0:
            return
        r, g, b = colour[:3]
        a = colour[3] / 255.0 if len(colour) > 3 else 1.0
        a *= min(cover, 1.0)
        old = self.px[y][x]
        oa = old[3] / 255.0
        na = a + oa * (1 - a)
        if na <= 0:
            self.px[y][x] = (0, 0, 0, 0)
            return
        mix = [(c * a + o * oa * (1 - a)) / na for c, o in zip((r, g, b), old[:3])]
        self.px[y][x] = (round(mix[0]), round(mix[1]), round(mix[2]), round(na * 255))

    def span(self, start, length):
        """The pixels of `length` design units from `start`: at least one."""
        first = snap(start * self.scale)
        return first, first + max(1, snap(length * self.scale))

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the units x0..x1, y0..y1 inclusive."""
        left, right = self.span(x0, x1 - x0 + 1)
        top, bottom = self.span(y0, y1 - y0 + 1)
        for y in range(top, bottom):
            for x in range(left, right):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0, colour)
        self.rect(x0, y1, x1, y1, colour)
        self.rect(x0, y0, x0, y1, colour)
        self.rect(x1, y0, x1, y1, colour)

    def dot(self, x, y, colour):
        """Fills design unit x, y."""
        self.rect(x, y, x, y, colour)

    def shape(self, inside, colour, box=None, samples=4):
        """Fills where inside(x, y) holds (in design units), with coverage from samples x
        samples points a pixel. A pixel whose corners and centre agree is taken as wholly in
        or out: only the pixels on an edge are sampled."""
        k = 1.0 / self.scale
        if box is None:
            x0, y0, x1, y1 = 0, 0, self.width - 1, self.height - 1
        else:
            x0, y0 = int(math.floor(box[0] * self.scale)), int(math.floor(box[1] * self.scale))
            x1, y1 = int(math.ceil((box[2] + 1) * self.scale)), int(math.ceil((box[3] + 1) * self.scale))
        step = 1.0 / samples
        for y in range(max(0, y0), min(self.height - 1, y1) + 1):
            for x in range(max(0, x0), min(self.width - 1, x1) + 1):
                probes = [inside((x + dx) * k, (y + dy) * k)
                          for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1), (0.5, 0.5))]
                if all(probes):
                    self.put(x, y, colour)
                    continue
                if samples > 1 and any(probes):
                    hits = 0
                    for sy in range(samples):
                        for sx in range(samples):
                            if inside((x + (sx + 0.5) * step) * k, (y + (sy + 0.5) * step) * k):
                                hits += 1
                    self.put(x, y, colour, hits / (samples * samples))
                elif samples == 1 and probes[4]:
                    self.put(x, y, colour)

    def disc(self, cx, cy, r, colour, samples=4):
        box = (int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 1, int(cy + r) + 1)
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour, box, samples)

    def ring(self, cx, cy, r_out, r_in, colour, samples=4):
        box = (int(cx - r_out) - 1, int(cy - r_out) - 1, int(cx + r_out) + 1, int(cy + r_out) + 1)
        self.shape(lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out,
                   colour, box, samples)

    def polygon(self, points, colour, samples=4):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        box = (int(min(xs)) - 1, int(min(ys)) - 1, int(max(xs)) + 1, int(max(ys)) + 1)
        self.shape(lambda x, y: inside_polygon(points, x, y), colour, box, samples)

    def thick_line(self, ax, ay, bx, by, width, colour, samples=4):
        half = width / 2.0

        def near(x, y):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
            return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half * half

        box = (int(min(ax, bx) - half) - 1, int(min(ay, by) - half) - 1,
               int(max(ax, bx) + half) + 1, int(max(ay, by) + half) + 1)
        self.shape(near, colour, box, samples)

    def blit(self, other, ox, oy):
        for y in range(other.height):
            for x in range(other.width):
                self.px[oy + y][ox + x] = other.px[y][x]


def inside_polygon(points, x, y):
    inside = False
    n = len(points)
    for i in range(n):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


# A small bitmap font of our own for the few letters the pictures need (5 x 7 cells).
GLYPHS = {
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
}


def text(canvas, x, y, word, scale, colour):
    for ch in word:
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    canvas.rect(x + col * scale, y + row * scale,
                                x + col * scale + scale - 1, y + row * scale + scale - 1, colour)
        x += 6 * scale


# ---------------------------------------------------------------------------------------
# Toolbar images, designed on a 16 x 15 grid and drawn in square cells of 16, 24 or 32
# pixels (100, 150 and 200 % scaling).

def button_new(c):
    outline, paper = (64, 64, 64), (255, 255, 255)
    c.polygon([(3, 1), (10, 1), (14, 5), (14, 15), (3, 15)], paper, samples=1)
    c.rect(3, 1, 10, 1, outline)
    c.rect(3, 1, 3, 14, outline)
    c.rect(3, 14, 13, 14, outline)
    c.rect(13, 4, 13, 14, outline)
    c.rect(10, 1, 10, 4, outline)
    c.rect(10, 4, 13, 4, outline)
    for i in range(3):
        c.dot(11 + i, 1 + i, outline)
    for y in (7, 9, 11):
        c.rect(5, y, 11, y, (160, 160, 200))


def button_save(c):
    body, dark, label = (40, 80, 170), (20, 40, 100), (240, 240, 240)
    c.rect(1, 1, 14, 14, body)
    c.frame(1, 1, 14, 14, dark)
    c.rect(4, 2, 11, 6, label)
    c.rect(4, 9, 11, 13, (190, 190, 190))
    c.rect(8, 10, 9, 12, dark)


def button_open(c):
    back, front, edge = (200, 150, 40), (250, 205, 80), (120, 80, 10)
    c.rect(1, 3, 6, 4, back)
    c.rect(1, 4, 12, 13, back)
    c.frame(1, 4, 12, 13, edge)
    c.polygon([(3.5, 7.5), (15.5, 7.5), (13, 13.5), (1.5, 13.5)], front, samples=2)
    c.rect(2, 13, 13, 13, edge)


def button_find(c):
    c.disc(6.5, 6, 4.6, (200, 225, 250))
    c.ring(6.5, 6, 5.3, 3.9, (40, 60, 110))
    c.thick_line(10, 9.5, 14, 13.5, 2.4, (110, 70, 30))


def button_output(c):
    edge, title, paper, ink = (50, 50, 50), STEP, (255, 255, 255), (30, 30, 30)
    c.rect(1, 2, 14, 13, paper)
    c.frame(1, 2, 14, 13, edge)
    c.rect(2, 3, 13, 4, title)
    for y, length in ((6, 9), (8, 6), (10, 10)):
        c.rect(3, y, 3 + length - 1, y, ink)
    c.rect(4, 12, 5, 12, ink)


def button_run(c):
    c.polygon([(4, 1.5), (14, 7.5), (4, 13.5)], (20, 150, 40))
    c.polygon([(5.2, 3.8), (11.5, 7.5), (5.2, 11.2)], (80, 210, 90))


def button_halt(c):
    cx, cy, r = 8, 7.5, 6.8
    points = [(cx + r * math.cos(math.pi / 8 + i * math.pi / 4),
               cy + r * math.sin(math.pi / 8 + i * math.pi / 4)) for i in range(8)]
    c.polygon(points, (190, 20, 20))
    c.rect(4, 7, 11, 8, (255, 255, 255))


def button_enable_breakpoints(c):
    c.ring(7, 7.5, 6, 4.2, (200, 30, 30))
    c.thick_line(8.5, 9.5, 10.5, 12.5, 2, (20, 140, 40))
    c.thick_line(10.5, 12.5, 15, 6, 2, (20, 140, 40))


def button_toggle_breakpoint(c):
    c.disc(8, 7.5, 5.5, (200, 30, 30))
    c.disc(6.5, 6, 1.6, (250, 150, 150))


def button_remove_breakpoints(c):
    c.disc(5, 5, 3.5, (200, 30, 30))
    c.disc(10.5, 9.5, 3.5, (200, 30, 30))
    c.thick_line(3, 12, 13, 2, 1.6, (30, 30, 30))
    c.thick_line(3, 2, 13, 12, 1.6, (30, 30, 30))


# The stepping buttons: lines of text, and a blue arrow that goes over, into or out of them.
TEXT_LINE = (90, 90, 90)
STEP = (40, 90, 180)


def button_continue(c):
    c.polygon([(2, 2.5), (9, 7.5), (2, 12.5)], (20, 150, 40))
    c.polygon([(8, 2.5), (15, 7.5), (8, 12.5)], (20, 150, 40))


def button_step_over(c):
    # An arc over the line, coming down after it.
    c.shape(lambda x, y: 4.4 ** 2 <= (x - 8) ** 2 + (y - 8.5) ** 2 <= 6 ** 2 and y <= 8.5, STEP)
    c.polygon([(11.5, 8.5), (16, 8.5), (13.75, 12.5)], STEP)
    c.rect(1, 13, 9, 14, TEXT_LINE)


def text_lines(c):
    for y in (2, 6, 10, 13):
        c.rect(9, y, 15, y, TEXT_LINE)


def button_step_into(c):
    text_lines(c)
    c.rect(3, 1, 4, 8, STEP)
    c.polygon([(0.5, 8), (7, 8), (3.75, 13)], STEP)


def button_step_out(c):
    text_lines(c)
    c.rect(3, 7, 4, 14, STEP)
    c.polygon([(0.5, 7), (7, 7), (3.75, 2)], STEP)


BUTTONS = {
    "ID_FILE_NEW": button_new,
    "ID_FILE_SAVE": button_save,
    "ID_FILE_OPEN": button_open,
    "ID_EDIT_FIND": button_find,
    "ID_VIEW_OUTPUT": button_output,
    "ID_SCRIPT_RUN": button_run,
    "ID_SCRIPT_HALT": button_halt,
    "ID_DEBUG_CONTINUE": button_continue,
    "ID_DEBUG_STEP_OVER": button_step_over,
    "ID_DEBUG_STEP_INTO": button_step_into,
    "ID_DEBUG_STEP_OUT": button_step_out,
    "ID_BREAKPOINTS_ENABLE": button_enable_breakpoints,
    "ID_BREAKPOINT_TOGGLE": button_toggle_breakpoint,
    "ID_BREAKPOINTS_REMOVE_ALL": button_remove_breakpoints,
}


TOOLBAR_SIZES = (16, 24, 32)


def toolbar(commands_def, size):
    with open(commands_def) as f:
        order = re.findall(r"^TORVALE_BUTTON\((\w+)\)", f.read(), re.M)
    strip = Canvas(size * len(order), size, MAGENTA)
    for i, name in enumerate(order):
        if name not in BUTTONS:
            sys.exit("make-art.py: no toolbar image for %s" % name)
        cell = Canvas(size, size, (0, 0, 0), alpha=0, scale=size / 16.0)
        BUTTONS[name](cell)
        # The toolbar knows only opaque pixels and the magenta background: a pixel at
        # least half covered keeps its colour, the others become background.
        for y in range(size):
            for x in range(size):
                r, g, b, a = cell.px[y][x]
                cell.px[y][x] = (r, g, b, 255) if a >= 128 else MAGENTA + (255,)
        strip.blit(cell, size * i, 0)
    return strip


# ---------------------------------------------------------------------------------------
# The icon: a teal tile with a white T and a small sun.

def icon(size):
    c = Canvas(size, size, (0, 0, 0), alpha=0)
    s = size / 32.0
    radius = 6 * s

    def tile(x, y):
        ix = min(max(x, radius), size - radius)
        iy = min(max(y, radius), size - radius)
        return (x - ix) ** 2 + (y - iy) ** 2 <= radius * radius

    c.shape(tile, (20, 110, 130, 255))
    c.shape(lambda x, y: tile(x, y) and y > size * 0.62, (10, 80, 100, 255))
    c.polygon([(7 * s, 7 * s), (25 * s, 7 * s), (25 * s, 12 * s), (18.5 * s, 12 * s),
               (18.5 * s, 27 * s), (13.5 * s, 27 * s), (13.5 * s, 12 * s), (7 * s, 12 * s)],
              (255, 255, 255, 255))
    c.disc(25.5 * s, 24.5 * s, 3.6 * s, (255, 190, 40, 255))
    return c


# ---------------------------------------------------------------------------------------
# The About picture: a night sea under a moon, with the name above the waves.

ABOUT_SCALES = (100, 150, 200)


def about(percent, width=398, height=314):
    """The picture at `percent` scaling; the shapes are given for 100 %."""
    scale = percent / 100.0
    c = Canvas(snap(width * scale), snap(height * scale), scale=scale)
    top, bottom = (12, 18, 60), (90, 60, 140)
    for y in range(c.height):
        t = y / float(c.height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        c.px[y] = [colour] * c.width
    seed = 12345
    for _ in range(90):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = seed % width
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        y = seed % (height // 2)
        # A star covers about one unit, however many pixels that is.
        c.disc(x + 0.5, y + 0.5, 0.56, (255, 255, 230, round(255 * (0.5 + (seed % 50) / 100.0))))
    c.shape(lambda x, y: (x - 300) ** 2 + (y - 70) ** 2 <= 34 ** 2 and (x - 286) ** 2 + (y - 62) ** 2 > 30 ** 2,
            (250, 240, 200), (260, 30, 340, 110))
    for i, colour in enumerate(((40, 60, 120), (30, 45, 100), (20, 30, 80))):
        level = 200 + 30 * i

        def wave(x, y, level=level, i=i):
            return y >= level + 8 * math.sin(x / (23.0 + 7 * i) + i * 1.7)

        c.shape(wave, colour, (0, level - 10, width - 1, height - 1), samples=2)
    text(c, (width - (6 * 7 - 1) * 6) // 2, 128, "Torvale", 6, (255, 255, 255))
    return c


# ---------------------------------------------------------------------------------------
# File formats.

def bmp24(canvas):
    row = (canvas.width * 3 + 3) & ~3
    data = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        line = bytearray()
        for x in range(canvas.width):
            r, g, b, _ = canvas.px[y][x]
            line += bytes((b, g, r))
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(data),
                         2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + data


def ico(canvases):
    images = []
    for c in canvases:
        xor = bytearray()
        mask_row = ((c.width + 31) // 32) * 4
        mask = bytearray()
        for y in range(c.height - 1, -1, -1):
            bits = bytearray(mask_row)
            for x in range(c.width):
                r, g, b, a = c.px[y][x]
                xor += bytes((b, g, r, a))
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        header = struct.pack("<IiiHHIIiiII", 40, c.width, c.height * 2, 1, 32, 0,
                             len(xor) + len(mask), 0, 0, 0, 0)
        images.append((c, header + xor + mask))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, data in images:
        out += struct.pack("<BBBBHHII", c.width, c.height, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    commands_def, outdir = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    outputs = {"torvale.ico": ico([icon(48), icon(32), icon(24), icon(16)])}
    for size in TOOLBAR_SIZES:
        outputs["toolbar%d.bmp" % size] = bmp24(toolbar(commands_def, size))
    for percent in ABOUT_SCALES:
        outputs["about%d.bmp" % percent] = bmp24(about(percent))
    for name, data in outputs.items():
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
