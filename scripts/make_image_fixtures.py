#!/usr/bin/env python3
"""Writes the picture files the image tests and the example read.

PNG and BMP files are encoded here, sample by sample, so their exact contents are known: next to
each one goes NAME.rgba, the 8-bit red, green, blue and alpha bytes it must load as
(16-bit samples by their high byte, low depths scaled to 0..255, alpha 0 where a pixel
matches the tRNS value, palette alpha from tRNS). JPEG files come from ImageMagick's
own convert (Debian's imagemagick package); their variants (Exif first, no application
marker, cut short) are edited here.

    scripts/make_image_fixtures.py          # writes tests/data/images and examples/images
"""
import os
import shutil
import struct
import subprocess
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TESTS = os.path.join(ROOT, "tests", "data", "images")
EXAMPLES = os.path.join(ROOT, "examples", "images")

GREY, RGB, PALETTE, GREY_ALPHA, RGBA = 0, 2, 3, 4, 6
CHANNELS = {GREY: 1, RGB: 3, PALETTE: 1, GREY_ALPHA: 2, RGBA: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def convert_program():
    """ImageMagick's convert as the Debian package installed it (another convert may
    come first on the PATH)."""
    listing = subprocess.run(["dpkg", "-L", "imagemagick-6.q16"], capture_output=True, text=True).stdout
    for line in listing.splitlines():
        if os.path.basename(line).startswith("convert") and "/bin/" in line:
            return line
    raise SystemExit("make_image_fixtures: ImageMagick (Debian package imagemagick) is not installed")


def chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))


def pack_row(samples, depth):
    """One scanline of samples (already flattened across channels) as bytes."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, bits, used = bytearray(), 0, 0
    for s in samples:
        bits = (bits << depth) | s
        used += depth
        if used == 8:
            out.append(bits)
            bits, used = 0, 0
    if used:
        out.append(bits << (8 - used))
    return bytes(out)


def encode_png(pixels, width, height, depth, colour, palette=None, trns=None, interlace=False):
    """pixels[y][x] is a tuple of channel samples at `depth` bits."""
    def scanlines(xs, ys):
        raw = bytearray()
        for y in ys:
            flat = [s for x in xs for s in pixels[y][x]]
            raw += b"\0" + pack_row(flat, depth)
        return raw

    if interlace:
        raw = bytearray()
        for x0, y0, dx, dy in ADAM7:
            xs, ys = range(x0, width, dx), range(y0, height, dy)
            if len(xs) and len(ys):
                raw += scanlines(xs, ys)
    else:
        raw = scanlines(range(width), range(height))
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlace else 0))
    if palette is not None:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    out += chunk(b"IEND", b"")
    return out


def to_byte(sample, depth):
    if depth == 16:
        return sample >> 8
    return sample * 255 // ((1 << depth) - 1)


def expected_rgba(pixels, depth, colour, palette=None, trns_samples=None, palette_alpha=None):
    """The bytes a PNG of these samples loads as."""
    out = bytearray()
    for row in pixels:
        for p in row:
            if colour == PALETTE:
                alpha = palette_alpha[p[0]] if palette_alpha and p[0] < len(palette_alpha) else 255
                out += bytes(palette[p[0]]) + bytes([alpha])
                continue
            colours = p[:1] * 3 if colour in (GREY, GREY_ALPHA) else p[:3]
            rgb = [to_byte(s, depth) for s in colours]
            if colour in (GREY_ALPHA, RGBA):
                alpha = to_byte(p[-1], depth)
            else:
                alpha = 0 if trns_samples is not None and tuple(p) == tuple(trns_samples) else 255
            out += bytes(rgb + [alpha])
    return bytes(out)


def pattern(width, height, channels, depth, seed):
    """Samples spread over the whole range, different in every channel."""
    top = (1 << depth) - 1
    return [[tuple((x * 37 + y * 91 + c * 53 + seed) * 2654435761 % (top + 1) for c in range(channels))
             for x in range(width)] for y in range(height)]


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def png_fixture(name, width, height, depth, colour, trns=None, interlaced_twin=False):
    pixels = pattern(width, height, CHANNELS[colour], depth, len(name))
    trns_bytes = None
    if trns is not None:
        # The value of one real pixel, so that matching is seen.
        trns = pixels[1][1]
        trns_bytes = b"".join(struct.pack(">H", s) for s in trns)
    write(TESTS, name + ".png", encode_png(pixels, width, height, depth, colour, trns=trns_bytes))
    write(TESTS, name + ".rgba", expected_rgba(pixels, depth, colour, trns_samples=trns))
    if interlaced_twin:
        write(TESTS, name + "-interlaced.png", encode_png(pixels, width, height, depth, colour, trns=trns_bytes,
                                                          interlace=True))


def png_fixtures():
    png_fixture("grey1", 11, 3, 1, GREY)
    png_fixture("grey2-trns", 9, 4, 2, GREY, trns=True)
    png_fixture("grey4", 7, 5, 4, GREY)
    png_fixture("grey8", 6, 4, 8, GREY)
    png_fixture("grey16-trns", 5, 4, 16, GREY, trns=True)
    png_fixture("greyalpha8", 5, 3, 8, GREY_ALPHA)
    png_fixture("greyalpha16", 4, 3, 16, GREY_ALPHA)
    png_fixture("rgb8", 5, 4, 8, RGB)
    png_fixture("rgb16-trns", 4, 4, 16, RGB, trns=True)
    png_fixture("rgba8", 13, 11, 8, RGBA, interlaced_twin=True)
    png_fixture("rgba16", 4, 3, 16, RGBA)

    # A 4-bit palette of six colours, three of them with tRNS entries: indices past
    # the tRNS entries are opaque.
    palette = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (10, 20, 30), (200, 100, 50), (1, 2, 3)]
    alphas = [0, 128, 255]
    pixels = [[((x + 2 * y) % len(palette),) for x in range(7)] for y in range(3)]
    write(TESTS, "palette4-trns.png", encode_png(pixels, 7, 3, 4, PALETTE, palette=palette, trns=bytes(alphas)))
    write(TESTS, "palette4-trns.rgba", expected_rgba(pixels, 4, PALETTE, palette=palette, palette_alpha=alphas))

    # Cut short inside the image data.
    whole = open(os.path.join(TESTS, "rgba8.png"), "rb").read()
    write(TESTS, "truncated.png", whole[:len(whole) - 40])

    # The largest side accepted, and one more.
    write(TESTS, "2048x2048.png", encode_png([[(7,)] * 2048] * 2048, 2048, 2048, 8, GREY))
    write(TESTS, "2049x1.png", encode_png([[(7,)] * 2049], 2049, 1, 8, GREY))
    write(TESTS, "1x2049.png", encode_png([[(7,)]] * 2049, 1, 2049, 8, GREY))


def encode_bmp(width, height, bits, pixels):
    """An uncompressed bottom-up BMP around rows of pixel bytes already padded to 4 bytes."""
    headers = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    headers += struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835, 0, 0)
    return headers + pixels


def bmp_fixtures():
    """Seeds for fuzzing the BMP reader: 24 bits with row padding, and 32 bits."""
    for name, width, height, bits in (("rgb24.bmp", 5, 3, 24), ("rgb32.bmp", 3, 2, 32)):
        stride = (width * bits // 8 + 3) & ~3
        pixels = bytes((i * 7 + 3) & 0xFF for i in range(stride * height))
        write(TESTS, name, encode_bmp(width, height, bits, pixels))


def segments(jpeg):
    """The marker segments between the start of image and the start of scan, and the rest."""
    assert jpeg[:2] == b"\xff\xd8"
    pos, found = 2, []
    while jpeg[pos + 1] != 0xDA:
        length = struct.unpack(">H", jpeg[pos + 2:pos + 4])[0]
        found.append(jpeg[pos:pos + 2 + length])
        pos += 2 + length
    return found, jpeg[pos:]


def jpeg_fixtures(convert):
    # Four solid blocks of known colours, large enough that each block's middle keeps
    # its colour closely.
    blocks = ["-size", "16x16", "xc:#E02010", "-size", "16x16", "xc:#20C040", "+append",
              "(", "-size", "16x16", "xc:#3050D0", "-size", "16x16", "xc:#F0F0F0", "+append", ")", "-append"]

    def run(*args):
        subprocess.run([convert, *args], check=True)

    out = lambda name: os.path.join(TESTS, name)
    run(*blocks, "-strip", "-quality", "95", out("baseline.jpg"))
    run(*blocks, "-strip", "-quality", "95", "-interlace", "JPEG", out("progressive.jpg"))
    run(*blocks, "-strip", "-quality", "95", "-colorspace", "Gray", out("grey.jpg"))
    run(*blocks, "-strip", "-quality", "95", "-colorspace", "CMYK", out("cmyk.jpg"))
    run("-size", "2048x1", "xc:gray", "-strip", out("2048x1.jpg"))
    run("-size", "2049x1", "xc:gray", "-strip", out("2049x1.jpg"))

    baseline = open(out("baseline.jpg"), "rb").read()
    found, rest = segments(baseline)
    tables = [s for s in found if not 0xE0 <= s[1] <= 0xEF]
    # Exif: an APP1 segment holding a minimal little-endian TIFF header, first.
    exif = b"Exif\0\0" + b"II*\0" + struct.pack("<I", 8) + struct.pack("<H", 0) + struct.pack("<I", 0)
    app1 = b"\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif
    write(TESTS, "exif.jpg", b"\xff\xd8" + app1 + b"".join(tables) + rest)
    # The same image with no application marker: quantisation tables right after the start.
    write(TESTS, "no-app-marker.jpg", b"\xff\xd8" + b"".join(tables) + rest)
    # Cut in the entropy-coded data: still decodes. Cut in the headers: refused.
    write(TESTS, "truncated.jpg", baseline[:len(baseline) - len(rest) + len(rest) // 2])
    write(TESTS, "truncated-header.jpg", baseline[:len(baseline) - len(rest) - 20])


def example_pictures(convert):
    """A sprite with transparent surroundings and soft edges, and a photo-like JPEG."""
    os.makedirs(EXAMPLES, exist_ok=True)
    size = 64
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            d = ((x - 31.5) ** 2 + (y - 31.5) ** 2) ** 0.5
            alpha = 255 if d < 24 else 0 if d > 30 else int(255 * (30 - d) / 6)
            row.append((255 - 3 * y, 80 + 2 * x, 60 + 3 * y, alpha))
        pixels.append(row)
    write(EXAMPLES, "sprite.png", encode_png(pixels, size, size, 8, RGBA))
    # A pixel-art ghost on a magenta background, the colour that scripts key out.
    ghost = [
        "................",
        "......BBBB......",
        "....BBBBBBBB....",
        "...BBBBBBBBBB...",
        "..BBBWWBBBWWBB..",
        "..BBWWWWBWWWWB..",
        "..BBWWKKBWWKKB..",
        ".BBBWWKKBWWKKBB.",
        ".BBBBWWBBBWWBBB.",
        ".BBBBBBBBBBBBBB.",
        ".BBBBBBBBBBBBBB.",
        ".BBBBBBBBBBBBBB.",
        ".BBBBBBBBBBBBBB.",
        ".BBBBBBBBBBBBBB.",
        ".BB.BBB..BBB.BB.",
        ".B...BB..BB...B.",
    ]
    palette = {".": (255, 0, 255), "B": (230, 60, 60), "W": (250, 250, 250), "K": (30, 30, 120)}
    rows = b""
    for line in reversed(ghost):
        assert len(line) == 16
        rows += b"".join(bytes(reversed(palette[c])) for c in line)
    write(EXAMPLES, "ghost.bmp", encode_bmp(16, 16, 24, rows))
    subprocess.run([convert, "-size", "200x150", "gradient:#2050A0-#F0C060", "(", "-size", "200x150",
                    "radial-gradient:#FFFFFF80-#00000000", ")", "-compose", "soft-light", "-composite",
                    "-strip", "-quality", "90", os.path.join(EXAMPLES, "backdrop.jpg")], check=True)


def main():
    os.makedirs(TESTS, exist_ok=True)
    convert = convert_program()
    png_fixtures()
    bmp_fixtures()
    jpeg_fixtures(convert)
    example_pictures(convert)


if __name__ == "__main__":
    main()
