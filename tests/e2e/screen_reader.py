"""Reads a screenshot of the text screen's window back to its 80x25 cells.

Each 8x16 (or 4x8, 16x32) cell of the image is split into its colours, which must be palette
colours; the pixels of one colour are matched against the glyph bitmaps of the project's own
font data (data/fonts/font_*.inc), so what comes back is what a user of the window sees:
the code page 437 character of every cell with its foreground and background colour.
"""
import os
import re

from PIL import Image

COLUMNS = 80
ROWS = 25

FONT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "fonts")
FONT_SIZES = {"small": (4, 8), "normal": (8, 16), "large": (16, 32)}

# The text screen's 16 default colours; bright components are 254.
DEFAULT_PALETTE = [
    (0, 0, 0), (0, 0, 168), (0, 168, 0), (0, 168, 168),
    (168, 0, 0), (168, 0, 168), (168, 84, 0), (168, 168, 168),
    (84, 84, 84), (84, 84, 254), (84, 254, 84), (84, 254, 254),
    (254, 84, 84), (254, 84, 254), (254, 254, 84), (254, 254, 254),
]

# The setup tool replaces four entries right after the screen opens.
SETUP_OVERRIDES = {1: (4, 20, 64), 10: (249, 227, 0), 3: (220, 153, 0), 11: (76, 160, 223)}


def setup_palette():
    palette = list(DEFAULT_PALETTE)
    for index, rgb in SETUP_OVERRIDES.items():
        palette[index] = rgb
    return palette


# Code page 437 in its PC form, as Unicode: 1-31 and 127 are the graphic symbols.
_CONTROL_SYMBOLS = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]
CP437 = ([chr(c) for c in _CONTROL_SYMBOLS] + [chr(c) for c in range(32, 127)] + ["\u2302"]
         + [bytes([b]).decode("cp437") for b in range(128, 256)])


class DecodeError(Exception):
    pass


class Font:
    """One built-in font: 256 glyphs as integers whose bit y*width+x is pixel (x, y)."""

    def __init__(self, name):
        if name not in FONT_SIZES:
            raise ValueError("no bitmap font named %r" % name)
        self.name = name
        self.width, self.height = FONT_SIZES[name]
        path = os.path.join(FONT_DIR, "font_%s.inc" % name)
        with open(path) as f:
            text = re.sub(r"/\*.*?\*/|//[^\n]*", "", f.read(), flags=re.S)
        data = bytes(int(v, 16) for v in re.findall(r"0x[0-9a-fA-F]+", text))
        size = self.width * self.height // 8
        if len(data) != 256 * size:
            raise DecodeError("%s: %d bytes, expected %d" % (path, len(data), 256 * size))
        # Rows are packed least significant bit first without padding, so the glyph's bytes
        # read as one little-endian number are exactly the pixel mask.
        self.glyphs = [int.from_bytes(data[c * size:(c + 1) * size], "little") for c in range(256)]
        self.full = (1 << (self.width * self.height)) - 1
        self.by_mask = {}
        for code, mask in enumerate(self.glyphs):
            self.by_mask.setdefault(mask, []).append(code)

    def pixel(self, code, x, y):
        return (self.glyphs[code] >> (y * self.width + x)) & 1

    def same_look(self, a, b):
        """Whether glyphs a and b are drawn identically."""
        return self.glyphs[a] == self.glyphs[b]


_FONTS = {}


def font(name):
    if name not in _FONTS:
        _FONTS[name] = Font(name)
    return _FONTS[name]


def _preference(code):
    """Lower is preferred when several glyphs explain a cell: text first, blanks last."""
    if 33 <= code <= 126:
        return 0
    if 128 <= code <= 254:
        return 1
    if 1 <= code <= 31 or code == 127:
        return 2
    return 3 if code == 32 else 4


class Cell:
    __slots__ = ("code", "fg", "bg")

    def __init__(self, code, fg, bg):
        self.code = code  # code page 437 byte, or None when the cell could not be read
        self.fg = fg      # 0-15, or None when no pixel shows it (a blank cell)
        self.bg = bg      # 0-7, or None when no pixel shows it (a full block)

    @property
    def char(self):
        return "\ufffd" if self.code is None else CP437[self.code]

    def __repr__(self):
        return "Cell(%r, fg=%r, bg=%r)" % (self.char, self.fg, self.bg)


class Screen:
    """The decoded cells, row by row, with text lookups."""

    def __init__(self, cells, unreadable):
        self.cells = cells            # 25 rows of 80 Cells
        self.unreadable = unreadable  # [(column, row)] of cells that matched no glyph
        self.lines = ["".join(c.char for c in row) for row in cells]

    @property
    def text(self):
        return "\n".join(self.lines)

    def __str__(self):
        return self.text

    def cell(self, column, row):
        return self.cells[row][column]

    def span(self, column, row, width):
        return self.lines[row][column:column + width]

    def find(self, text):
        """(column, row) of the first occurrence of text on one line, or None."""
        for row, line in enumerate(self.lines):
            column = line.find(text)
            if column >= 0:
                return column, row
        return None

    def find_all(self, text):
        found = []
        for row, line in enumerate(self.lines):
            start = line.find(text)
            while start >= 0:
                found.append((start, row))
                start = line.find(text, start + 1)
        return found

    def __contains__(self, text):
        return self.find(text) is not None


def _read_cell(fnt, indices):
    """Explains one cell's palette indices (row-major) as (code, fg, bg), or None."""
    colours = set(indices)
    if len(colours) == 1:
        (only,) = colours
        if only <= 7:
            return 32, None, only
        full = fnt.by_mask.get(fnt.full)
        return (full[0], only, None) if full else None
    if len(colours) != 2:
        return None
    a, b = sorted(colours)
    candidates = []
    for fg, bg in ((a, b), (b, a)):
        if bg > 7:  # a background is never a bright colour
            continue
        mask = 0
        for bit, index in enumerate(indices):
            if index == fg:
                mask |= 1 << bit
        for code in fnt.by_mask.get(mask, ()):
            candidates.append((_preference(code), code, fg, bg))
    if not candidates:
        return None
    _, code, fg, bg = min(candidates)
    return code, fg, bg


# Decoded cells by their pixels, per font and palette: a screen repeats few distinct cells
# (the backdrop, blanks, frame lines), and a test run reads the same ones again and again.
_CELL_CACHE = {}


def _off_palette_error(area, index_of, left, top):
    """The error for the first pixel, in raster order, whose colour is not in the palette."""
    screen_w = area.width
    for position, pixel in enumerate(area.getdata()):
        if pixel not in index_of:
            return DecodeError("colour %r at pixel (%d, %d) is not in the palette"
                               % (pixel, position % screen_w + left, position // screen_w + top))
    return DecodeError("a colour is not in the palette")


def decode(image, font_name="normal", palette=None):
    """Decodes a PIL image (or a file path) of the window into a Screen.

    The character area is centred in the image, as the text screen centres it in its window.
    Raises DecodeError when the image is too small or holds colours outside the palette.
    """
    if isinstance(image, str):
        image = Image.open(image)
    image = image.convert("RGB")
    fnt = font(font_name)
    palette = setup_palette() if palette is None else palette
    index_of = {rgb: i for i, rgb in enumerate(palette)}
    screen_w, screen_h = COLUMNS * fnt.width, ROWS * fnt.height
    if image.width < screen_w or image.height < screen_h:
        raise DecodeError("image %dx%d is smaller than the screen %dx%d"
                          % (image.width, image.height, screen_w, screen_h))
    left = (image.width - screen_w) // 2
    top = (image.height - screen_h) // 2
    area = image.crop((left, top, left + screen_w, top + screen_h))
    data = area.tobytes()
    line_bytes = screen_w * 3
    cell_bytes = fnt.width * 3
    cache = _CELL_CACHE.setdefault((font_name, tuple(palette)), {})
    cells = []
    unreadable = []
    for row in range(ROWS):
        line = []
        for column in range(COLUMNS):
            base = row * fnt.height * line_bytes + column * cell_bytes
            key = b"".join(data[start:start + cell_bytes]
                           for start in range(base, base + fnt.height * line_bytes, line_bytes))
            if key in cache:
                found = cache[key]
            else:
                try:
                    indices = [index_of[tuple(key[i:i + 3])] for i in range(0, len(key), 3)]
                except KeyError:
                    raise _off_palette_error(area, index_of, left, top) from None
                found = cache[key] = _read_cell(fnt, indices)
            if found is None:
                unreadable.append((column, row))
                line.append(Cell(None, None, None))
            else:
                line.append(Cell(*found))
        cells.append(line)
    return Screen(cells, unreadable)


def render(cells, font_name="normal", palette=None):
    """Draws cell bytes (4000: character, attribute per cell) as the text screen would, with
    every cell visible. Used to save what a screen should look like beside what it did."""
    fnt = font(font_name)
    palette = setup_palette() if palette is None else palette
    image = Image.new("RGB", (COLUMNS * fnt.width, ROWS * fnt.height))
    put = image.load()
    for i in range(COLUMNS * ROWS):
        code, attr = cells[2 * i], cells[2 * i + 1]
        fg, bg = palette[attr & 15], palette[(attr >> 4) & 7]
        ox, oy = (i % COLUMNS) * fnt.width, (i // COLUMNS) * fnt.height
        for y in range(fnt.height):
            for x in range(fnt.width):
                put[ox + x, oy + y] = fg if fnt.pixel(code, x, y) else bg
    return image
