#!/usr/bin/env python3
"""Checks the icon tools/make-icons drew (the build's icons folder):

  - every PNG has the size its name says, and those up to 48 px hold only colours of the VGA
    palette: each is drawn for its size, not averaged down from a larger drawing;
  - the SVG, rendered by librsvg (rsvg-convert, as the desktops' icon loader renders it) at
    24 and 48 px, shows the frame's four edges whole, where the PNG of that size has them, and
    every other pixel as that PNG has it.

    icon_test.py ICONDIR PALETTE RSVG-CONVERT
"""
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

NAME = "sicxe-tools"
SIZES = (16, 22, 24, 32, 48, 64, 128, 192, 256, 512)


def read_png(path):
    """The pixels of an 8-bit RGB or RGBA PNG, as rows of (r, g, b, a)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}")
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = previous[x]
            c = previous[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        previous = line
        rows.append([tuple(line[x * bpp:x * bpp + 3]) + ((line[x * bpp + 3],) if bpp == 4 else (255,))
                     for x in range(width)])
    return rows


def palette(path):
    text = open(path, encoding="utf-8").read()
    block = re.search(r"VgaPalette\s*=\s*\{([^}]*)\}", text).group(1)
    return {(v >> 16, (v >> 8) & 0xFF, v & 0xFF, 255)
            for v in (int(h, 16) for h in re.findall(r"0x([0-9A-Fa-f]{6})", block))}


def frame(pixels):
    """The outermost frame: the first row from the top whose pixels are all of one colour
    across most of the width, other than the corner's; as (top, bottom, left, right)."""
    size = len(pixels)
    corner = pixels[0][0]
    for inset in range(size // 2):
        row = pixels[inset][inset:size - inset]
        if row[0] != corner and all(p == row[0] for p in row):
            return inset, size - 1 - inset, inset, size - 1 - inset
    return None


def main():
    icons, palette_file, rsvg = sys.argv[1:]
    colours = palette(palette_file)
    failures = []
    for size in SIZES:
        path = os.path.join(icons, f"{NAME}-{size}.png")
        pixels = read_png(path)
        if len(pixels) != size or any(len(row) != size for row in pixels):
            failures.append(f"{path}: {len(pixels[0])} x {len(pixels)}, {size} x {size} expected")
            continue
        if size <= 48:
            odd = {p for row in pixels for p in row} - colours
            if odd:
                failures.append(f"{path}: colours outside the palette (scaled, not drawn): "
                                f"{sorted(odd)[:4]}")

    svg = os.path.join(icons, f"{NAME}.svg")
    with tempfile.TemporaryDirectory() as scratch:
        for size in (24, 48):
            rendered = os.path.join(scratch, f"{size}.png")
            subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-o", rendered, svg],
                           check=True)
            got = read_png(rendered)
            want = read_png(os.path.join(icons, f"{NAME}-{size}.png"))
            edges = frame(want)
            if edges is None:
                failures.append(f"the {size} px PNG has no frame")
                continue
            top, bottom, left, right = edges
            for name, cells in (
                    ("top", [(x, top) for x in range(left, right + 1)]),
                    ("bottom", [(x, bottom) for x in range(left, right + 1)]),
                    ("left", [(left, y) for y in range(top, bottom + 1)]),
                    ("right", [(right, y) for y in range(top, bottom + 1)])):
                wrong = [(x, y) for x, y in cells if got[y][x] != want[y][x]]
                if wrong:
                    x, y = wrong[0]
                    failures.append(f"SVG at {size} px: the frame's {name} edge is broken at "
                                    f"{len(wrong)} pixels, first ({x}, {y}): {got[y][x]} "
                                    f"where the PNG has {want[y][x]}")
            differ = [(x, y) for y in range(size) for x in range(size) if got[y][x] != want[y][x]]
            if differ:
                failures.append(f"SVG at {size} px: {len(differ)} pixels differ from the PNG, "
                                f"first {differ[0]}")
    for failure in failures:
        print(failure)
    print(f"{len(SIZES)} PNGs and the SVG at 24 and 48 px checked: "
          f"{'failed' if failures else 'passed'}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
