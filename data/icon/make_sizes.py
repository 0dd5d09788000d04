#!/usr/bin/python3
"""Makes the smaller icon-theme sizes of the window icon from icon.png (128 x 128).

Run with /usr/bin/python3 (Debian's python3-pil) after make_icon.py:
    /usr/bin/python3 data/icon/make_sizes.py
Writes icon-16.png, icon-32.png, icon-48.png and icon-64.png beside itself; they are committed,
so a build needs neither Python nor PIL. The installation puts each under
share/icons/hicolor/NxN/apps/quince-setup.png, and icon.png under 128x128.
"""
import os

from PIL import Image, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 32, 48, 64)


def main():
    source = Image.open(os.path.join(HERE, "icon.png")).convert("RGBA")
    for size in SIZES:
        icon = source.resize((size, size), Image.LANCZOS)
        if size <= 32:
            # Reduction softens the small sizes: sharpen the colour, keep the alpha as it came.
            alpha = icon.getchannel("A")
            icon = icon.filter(ImageFilter.UnsharpMask(radius=1, percent=60, threshold=2))
            icon.putalpha(alpha)
        icon.save(os.path.join(HERE, "icon-%d.png" % size), optimize=True)


if __name__ == "__main__":
    main()
