#!/usr/bin/python3
"""Makes the Windows icon of the programs, quince-setup.ico, from the window icon's sizes.

Run with /usr/bin/python3 (Debian's python3-pil) after data/icon/make_sizes.py:
    /usr/bin/python3 data/windows/make_ico.py
The icon is committed, so a build needs neither Python nor PIL; the Windows test suite checks
that it is what this script makes of data/icon. Every size is stored as a 32-bit device-
independent bitmap with its transparency mask, the form every Windows release reads (PNG
entries are read from Vista on only).
"""
import os
import struct
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ICON_DIR = os.path.join(HERE, "..", "icon")
SOURCES = ((16, "icon-16.png"), (32, "icon-32.png"), (48, "icon-48.png"), (64, "icon-64.png"),
           (128, "icon.png"))


def bitmap(image):
    """One icon entry: BITMAPINFOHEADER of twice the height (colour image and mask), the BGRA
    rows bottom up, then the 1-bit mask rows padded to 32 bits, set where fully transparent."""
    size = image.width
    pixels = image.load()
    colour = bytearray()
    mask = bytearray()
    stride = (size + 31) // 32 * 4
    for y in reversed(range(size)):
        row_mask = bytearray(stride)
        for x in range(size):
            r, g, b, a = pixels[x, y]
            colour += bytes((b, g, r, a))
            if a == 0:
                row_mask[x // 8] |= 0x80 >> (x % 8)
        mask += row_mask
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def icon_bytes():
    entries = []
    for size, name in SOURCES:
        image = Image.open(os.path.join(ICON_DIR, name)).convert("RGBA")
        if image.size != (size, size):
            raise SystemExit("%s is %dx%d, expected %dx%d" % (name, *image.size, size, size))
        entries.append((size, bitmap(image)))
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(directory) + 16 * len(entries)
    data = b""
    for size, body in entries:
        # Width and height 0 stand for 256; every size here is below.
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
        data += body
    return directory + data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "quince-setup.ico")
    with open(out, "wb") as f:
        f.write(icon_bytes())


if __name__ == "__main__":
    main()
