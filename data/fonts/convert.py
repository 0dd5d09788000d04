#!/usr/bin/python3
"""Builds the text screen's three built-in code page 437 fonts from Debian's bitmap fonts.

Run once with the Debian packages xfonts-terminus-dos and xfonts-base installed:
    /usr/bin/python3 data/fonts/convert.py [--preview DIR]
It writes font_small.inc (4x8), font_normal.inc (8x16) and font_large.inc (16x32) beside itself:
C++ array initialisers, 256 glyphs each. Glyph c starts at byte c * w * h / 8; pixels follow
row by row, left to right, one bit each, least significant bit first, rows not padded (so two
rows of the 4-pixel font share a byte). With --preview it also writes a PNG of every font.

Sources (see PROVENANCE):
  normal: Terminus ter-u16n_ibm437 (already in code page 437 order, 8x16)
  large:  Terminus ter-u32n_ibm437 (16x32)
  small:  misc-fixed 4x6 (Unicode), placed at rows 1-6 of a 4x8 cell and looked up through the
          code page 437 to Unicode table; box drawing strokes are extended to the cell edges,
          shades and blocks are generated, and the symbols the source lacks are drawn below.
"""
import gzip
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MISC = "/usr/share/fonts/X11/misc"

# Code page 437 in its PC form: 1-31 and 127 are the graphic symbols.
CONTROL_SYMBOLS = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]


def cp437_unicode():
    table = CONTROL_SYMBOLS + list(range(32, 127)) + [0x2302]
    table += [ord(bytes([b]).decode("cp437")) for b in range(128, 256)]
    return table


# --- PCF reader -------------------------------------------------------------------------------

PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8


def load_pcf(path):
    """Returns {'ascent', 'descent', 'glyphs': {code: (left, ascent, rows of 0/1)}}."""
    data = gzip.open(path).read()
    if data[:4] != b"\x01fcp":
        raise ValueError(path + ": not a PCF font")
    count = struct.unpack("<I", data[4:8])[0]
    tables = {}
    for i in range(count):
        kind, _fmt, _size, offset = struct.unpack("<4I", data[8 + 16 * i:24 + 16 * i])
        tables[kind] = offset

    def table(kind):
        offset = tables[kind]
        fmt = struct.unpack("<I", data[offset:offset + 4])[0]
        return fmt, offset + 4, (">" if fmt & 4 else "<")

    fmt, p, e = table(PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in tables
                      else PCF_ACCELERATORS)
    ascent, descent = struct.unpack(e + "ii", data[p + 8:p + 16])

    fmt, p, e = table(PCF_METRICS)
    metrics = []
    if fmt & 0x100:  # compressed: five unsigned bytes offset by 0x80
        n = struct.unpack(e + "H", data[p:p + 2])[0]
        p += 2
        for _ in range(n):
            metrics.append([b - 0x80 for b in data[p:p + 5]])
            p += 5
    else:
        n = struct.unpack(e + "I", data[p:p + 4])[0]
        p += 4
        for _ in range(n):
            metrics.append(list(struct.unpack(e + "hhhhhH", data[p:p + 12])[:5]))
            p += 12

    fmt, p, e = table(PCF_BITMAPS)
    n = struct.unpack(e + "I", data[p:p + 4])[0]
    p += 4
    offsets = struct.unpack(e + "%dI" % n, data[p:p + 4 * n])
    p += 4 * n + 16
    pad = 1 << (fmt & 3)
    msb_bit = bool(fmt & 8)
    msb_byte = bool(fmt & 4)
    unit = 1 << ((fmt >> 4) & 3)
    bitmaps = data[p:]

    fmt, p, e = table(PCF_BDF_ENCODINGS)
    min2, max2, min1, max1, _default = struct.unpack(e + "5H", data[p:p + 10])
    p += 10
    encoding = {}
    for b1 in range(min1, max1 + 1):
        for b2 in range(min2, max2 + 1):
            index = struct.unpack(e + "H", data[p:p + 2])[0]
            p += 2
            if index != 0xFFFF:
                encoding[(b1 << 8) | b2] = index

    glyphs = {}
    for code, index in encoding.items():
        left, right, _width, g_ascent, g_descent = metrics[index]
        width, height = right - left, g_ascent + g_descent
        stride = (width + pad * 8 - 1) // (pad * 8) * pad
        rows = []
        for r in range(height):
            start = offsets[index] + r * stride
            row = bytearray(bitmaps[start:start + stride])
            if unit > 1 and msb_byte != msb_bit:
                for k in range(0, len(row), unit):
                    row[k:k + unit] = row[k:k + unit][::-1]
            if msb_bit:
                rows.append([(row[x // 8] >> (7 - x % 8)) & 1 for x in range(width)])
            else:
                rows.append([(row[x // 8] >> (x % 8)) & 1 for x in range(width)])
        glyphs[code] = (left, g_ascent, rows)
    return {"ascent": ascent, "descent": descent, "glyphs": glyphs}


def place(font, code, width, height, top_offset=0):
    """The glyph as a width x height grid, baseline where the font puts it, or None."""
    if code not in font["glyphs"]:
        return None
    left, g_ascent, rows = font["glyphs"][code]
    grid = blank(width, height)
    top = font["ascent"] - g_ascent + top_offset
    for r, row in enumerate(rows):
        for x, bit in enumerate(row):
            X, Y = left + x, top + r
            if bit and 0 <= X < width and 0 <= Y < height:
                grid[Y][X] = 1
    return grid


# --- Glyph helpers ----------------------------------------------------------------------------


def blank(width, height):
    return [[0] * width for _ in range(height)]


def drawn(width, height, rows, top=0):
    """A grid from picture rows ('#' set, anything else clear) starting at row top."""
    grid = blank(width, height)
    for r, line in enumerate(rows):
        for x, ch in enumerate(line):
            if ch == "#":
                grid[top + r][x] = 1
    return grid


def inverse(grid):
    return [[1 - b for b in row] for row in grid]


def scale2(grid):
    out = []
    for row in grid:
        wide = [b for b in row for _ in range(2)]
        out.append(wide)
        out.append(list(wide))
    return out


# Hand-drawn symbols. The Terminus code page 437 fonts lack only the bullet (7, drawn as the
# inverse of 8, the inverse bullet) and the double note (14).
DOUBLE_NOTE_8x16 = [
    "........",
    "........",
    "........",
    "..######",
    "..#....#",
    "..######",
    "..#....#",
    "..#....#",
    "..#....#",
    "..#...##",
    ".##..###",
    "###..##.",
    "##......",
    "........",
    "........",
    "........",
]

# The 4x8 symbols misc-fixed 4x6 lacks, three pixels wide like its letters (column 3 is the
# gap to the next cell), on rows 0-7 of the cell.
SMALL_SYMBOLS = {
    1: ["....", "....", "#.#.", "....", "#.#.", ".#..", "....", "...."],    # white face
    2: ["....", "###.", ".#..", "###.", ".#..", "#.#.", "###.", "...."],    # black face
    8: ["####", "####", "####", "#..#", "#..#", "####", "####", "####"],    # inverse bullet
    9: ["....", "....", ".##.", "#..#", "#..#", ".##.", "....", "...."],    # white circle
    10: ["####", "####", "#..#", ".##.", ".##.", "#..#", "####", "####"],   # inverse circle
    11: ["....", "..##", "...#", "..#.", ".#..", "#.#.", ".#..", "...."],   # male sign
    12: ["....", ".#..", "#.#.", ".#..", ".#..", "###.", ".#..", "...."],   # female sign
    15: ["....", ".#..", "###.", "#.#.", "###.", ".#..", "....", "...."],   # sun
    16: ["....", "#...", "##..", "###.", "##..", "#...", "....", "...."],   # right pointer
    17: ["....", "..#.", ".##.", "###.", ".##.", "..#.", "....", "...."],   # left pointer
    19: ["....", "#.#.", "#.#.", "#.#.", "....", "#.#.", "....", "...."],   # double exclamation
    22: ["....", "....", "....", "....", "###.", "###.", "....", "...."],   # black rectangle
    30: ["....", "....", ".#..", ".#..", "###.", "###.", "....", "...."],   # up pointer
    31: ["....", "....", "###.", "###.", ".#..", ".#..", "....", "...."],   # down pointer
    127: ["....", "....", ".#..", "#.#.", "#.#.", "###.", "....", "...."],  # house
}


def shade(width, height, level):
    """Light (1), medium (2) and dark (3) shade as regular dot patterns."""
    grid = blank(width, height)
    for y in range(height):
        for x in range(width):
            if level == 1:
                on = (x + 2 * (y % 2)) % 4 == 0
            elif level == 2:
                on = (x + y) % 2 == 0
            else:
                on = (x + 2 * (y % 2)) % 4 != 2
            grid[y][x] = 1 if on else 0
    return grid


def block(width, height, code):
    """Full block 219, lower half 220, left half 221, right half 222, upper half 223."""
    grid = blank(width, height)
    for y in range(height):
        for x in range(width):
            grid[y][x] = {
                219: 1,
                220: y >= height // 2,
                221: x < width // 2,
                222: x >= width // 2,
                223: y < height // 2,
            }[code] and 1 or 0
    return grid


# --- The three fonts --------------------------------------------------------------------------


def terminus(path, width, height):
    font = load_pcf(path)
    glyphs = [blank(width, height)]  # byte 0 is blank; the source shows a box there
    for c in range(1, 256):
        glyphs.append(place(font, c, width, height))
    if glyphs[8] is None:
        raise ValueError(path + ": no inverse bullet to derive the bullet from")
    glyphs[7] = inverse(glyphs[8])
    note = drawn(8, 16, DOUBLE_NOTE_8x16)
    glyphs[14] = note if width == 8 else scale2(note)
    missing = [c for c in range(256) if glyphs[c] is None]
    if missing:
        raise ValueError("%s lacks glyphs %s" % (path, missing))
    return glyphs


def small(path):
    font = load_pcf(path)
    table = cp437_unicode()
    glyphs = []
    for c in range(256):
        if c == 0:
            glyphs.append(blank(4, 8))
        elif c in SMALL_SYMBOLS:
            glyphs.append(drawn(4, 8, SMALL_SYMBOLS[c]))
        elif c in (176, 177, 178):
            glyphs.append(shade(4, 8, c - 175))
        elif 219 <= c <= 223:
            glyphs.append(block(4, 8, c))
        else:
            glyphs.append(place(font, table[c], 4, 8, top_offset=1))
    # The source's bullet is the same cross as its diamond (4) and bullet operator (249), which
    # would make a checkbox mark look like a diamond; use the inverse of the inverse bullet, as the
    # larger fonts do.
    glyphs[7] = inverse(glyphs[8])
    # The up-down arrow with base (23) is the up-down arrow (18) underlined.
    if glyphs[18] is not None:
        glyphs[23] = [list(row) for row in glyphs[18]]
        glyphs[23][7] = [1, 1, 1, 0]
    # Box drawing: the source's strokes end at rows 0 and 5 of its 6-row cell; carry vertical
    # strokes into the padding rows so that lines join from cell to cell.
    for c in range(179, 219):
        grid = glyphs[c]
        if grid is None:
            continue
        grid[0] = list(grid[1])
        grid[7] = list(grid[6])
    missing = [c for c in range(256) if glyphs[c] is None]
    if missing:
        raise ValueError("%s lacks glyphs %s" % (path, missing))
    return glyphs


def pack(glyphs, width, height):
    bits = []
    for grid in glyphs:
        assert len(grid) == height and all(len(row) == width for row in grid)
        for row in grid:
            bits.extend(row)
    out = bytearray(len(bits) // 8)
    for i, bit in enumerate(bits):
        if bit:
            out[i // 8] |= 1 << (i % 8)
    return bytes(out)


def write_inc(name, data, width, height, source):
    per_glyph = width * height // 8
    lines = ["// Generated by data/fonts/convert.py from %s; do not edit." % source,
             "// %d x %d, 256 glyphs of code page 437, %d bytes each, LSB-first rows." %
             (width, height, per_glyph)]
    for c in range(256):
        chunk = data[c * per_glyph:(c + 1) * per_glyph]
        body = ", ".join("0x%02x" % b for b in chunk)
        lines.append("/* %3d */ %s," % (c, body))
    with open(os.path.join(HERE, name), "w") as f:
        f.write("\n".join(lines) + "\n")


def preview(path, glyphs, width, height, zoom):
    from PIL import Image
    cell_w, cell_h = width + 1, height + 1
    image = Image.new("RGB", (16 * cell_w + 1, 16 * cell_h + 1), (90, 30, 30))
    for c, grid in enumerate(glyphs):
        ox, oy = 1 + (c % 16) * cell_w, 1 + (c // 16) * cell_h
        for y in range(height):
            for x in range(width):
                image.putpixel((ox + x, oy + y), (250, 250, 250) if grid[y][x] else (0, 0, 0))
    image = image.resize((image.width * zoom, image.height * zoom), Image.NEAREST)
    image.save(path)


def main(argv):
    preview_dir = None
    if len(argv) >= 2 and argv[0] == "--preview":
        preview_dir = argv[1]
    fonts = [
        ("font_small.inc", 4, 8, "misc-fixed 4x6 (xfonts-base)",
         small(os.path.join(MISC, "4x6.pcf.gz")), 6),
        ("font_normal.inc", 8, 16, "Terminus ter-u16n_ibm437 (xfonts-terminus-dos)",
         terminus(os.path.join(MISC, "ter-u16n_ibm437.pcf.gz"), 8, 16), 3),
        ("font_large.inc", 16, 32, "Terminus ter-u32n_ibm437 (xfonts-terminus-dos)",
         terminus(os.path.join(MISC, "ter-u32n_ibm437.pcf.gz"), 16, 32), 2),
    ]
    for name, width, height, source, glyphs, zoom in fonts:
        data = pack(glyphs, width, height)
        assert len(data) == 256 * width * height // 8
        write_inc(name, data, width, height, source)
        if preview_dir:
            preview(os.path.join(preview_dir, name.replace(".inc", ".png")), glyphs, width,
                    height, zoom)


if __name__ == "__main__":
    main(sys.argv[1:])
