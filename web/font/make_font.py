#!/usr/bin/env python3
"""Makes cp437-8x16.bin, the page's font: 256 glyphs of 16 rows, one byte a row (bit 7 is
the left column), in code page 437 order.

The glyphs come from the VGA console fonts of Debian's console-setup-linux package
(/usr/share/consolefonts, FullGreek-VGA16 then Uni2-VGA16; see LICENCE.txt), found through
their Unicode tables; the code page's own table is read from src/platform/cp437.hpp. Where
those fonts differ from the VGA's own (the double-line box glyphs and the lower half block),
as_vga draws the VGA's rows.

    python3 web/font/make_font.py [--fonts DIR] [--out FILE]
"""
import argparse
import gzip
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SOURCES = ["FullGreek-VGA16.psf.gz", "Uni2-VGA16.psf.gz"]
# Code points the fonts draw under a near twin only.
TWINS = {0x25BA: 0x25B6, 0x25C4: 0x25C0}
# The glyphs whose double horizontal lines the console fonts draw one scan line lower than
# the VGA's own font: the VGA has them on rows 5 and 7 (the single lines stay on row 7).
RAISED = [0xB5, 0xB8, 0xB9, 0xBB, 0xBC, 0xBE, 0xC6, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE,
          0xCF, 0xD1, 0xD4, 0xD5, 0xD8]
LOWER_HALF = 0xDC  # the VGA fills rows 7 to 15 (the console fonts 8 to 15)


def as_vga(byte, glyph):
    """The glyph as the VGA's 8x16 font draws it: rows 6-8 of a double horizontal move up to
    5-7, the vertical strokes below the lines keep their columns and reach up to row 8."""
    if byte in RAISED:
        rows = bytearray(glyph)
        rows[5:9] = glyph[6:10]
        return bytes(rows)
    if byte == LOWER_HALF:
        return bytes(7) + b"\xff" * 9
    return glyph


def load_psf(path):
    """Height, glyphs and {code point: glyph index} of a PSF 1 or 2 font."""
    data = gzip.open(path).read()
    table = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height : 4 + (i + 1) * height] for i in range(count)]
        offset, index = 4 + count * height, 0
        while mode & 2 and offset + 1 < len(data) and index < count:
            (value,) = struct.unpack_from("<H", data, offset)
            offset += 2
            if value == 0xFFFF:
                index += 1
            elif value != 0xFFFE:
                table.setdefault(value, index)
        return height, glyphs, table
    _, _, header, _, count, size, height, width = struct.unpack_from("<8I", data)
    if width != 8:
        sys.exit(f"{path}: glyphs {width} wide, 8 expected")
    glyphs = [data[header + i * size : header + (i + 1) * size] for i in range(count)]
    rest, index = data[header + count * size :], 0
    pos = 0
    while pos < len(rest) and index < count:
        lead = rest[pos]
        if lead == 0xFF:
            index += 1
            pos += 1
            continue
        if lead == 0xFE:
            pos += 1
            continue
        length = 1 if lead < 0x80 else 2 if lead >> 5 == 6 else 3 if lead >> 4 == 14 else 4
        table.setdefault(ord(rest[pos : pos + length].decode("utf-8")), index)
        pos += length
    return height, glyphs, table


def code_page():
    text = open(os.path.join(ROOT, "src", "platform", "cp437.hpp"), encoding="utf-8").read()
    body = text[text.index("Cp437ToUnicode = {") :]
    body = body[: body.index("};")]
    points = [int(x, 16) for x in re.findall(r"0x([0-9A-Fa-f]+)", body)]
    if len(points) != 256:
        sys.exit("cp437.hpp: 256 code points expected")
    return points


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fonts", default="/usr/share/consolefonts")
    parser.add_argument("--out", default=os.path.join(HERE, "cp437-8x16.bin"))
    args = parser.parse_args()
    fonts = [load_psf(os.path.join(args.fonts, name)) for name in SOURCES]
    out = bytearray()
    for byte, point in enumerate(code_page()):
        if byte == 0:
            out += bytes(16)  # drawn as a blank
            continue
        for wanted in (point, TWINS.get(point)):
            found = next((f for f in fonts if wanted in f[2] and f[0] == 16), None)
            if found:
                out += as_vga(byte, found[1][found[2][wanted]])
                break
        else:
            sys.exit(f"no glyph for byte {byte:#04x} (U+{point:04X})")
    open(args.out, "wb").write(out)


if __name__ == "__main__":
    main()
