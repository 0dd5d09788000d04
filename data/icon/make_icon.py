#!/usr/bin/python3
"""Draws the window icon: a quince fruit over a dark murk, framed like a text-mode window.

Run with /usr/bin/python3 (Debian's python3-pil):
    /usr/bin/python3 data/icon/make_icon.py
Writes icon.png (for packaging), icon-256.png (the icon theme's large size, reduced from the
same drawing rather than enlarged) and icon.inc beside itself. icon.inc holds 128 x 128 32-bit
pixels row by row, each 0xRRGGBBAA (red mask 0xff000000, green 0x00ff0000, blue 0x0000ff00,
alpha 0x000000ff), as a C++ array initialiser.
"""
import math
import os
import random

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 128
SUPER = 4  # drawn at 4x and reduced, for smooth edges
S = SIZE * SUPER


def murk():
    """Dark blue-green background with drifting fog bands, inside a rounded square."""
    random.seed(7)  # the same picture every run
    base = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    px = base.load()
    waves = [(random.uniform(0.5, 1.6), random.uniform(0, 6.3), random.uniform(0.8, 2.0))
             for _ in range(5)]
    for y in range(S):
        for x in range(S):
            u, v = x / S, y / S
            fog = sum(math.sin((u * f1 + v * 0.7) * 6.0 + ph) * 0.5 + 0.5
                      for f1, ph, _ in waves) / len(waves)
            depth = 0.35 + 0.65 * v
            r = int(10 + 18 * fog * depth)
            g = int(22 + 40 * fog * depth)
            b = int(30 + 46 * fog * depth)
            px[x, y] = (r, g, b, 255)
    mask = Image.new("L", (S, S), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, S - 1, S - 1], radius=18 * SUPER, fill=255)
    base.putalpha(mask)
    return base


def frame(image):
    """A bright cyan double frame, the text screen's window border."""
    d = ImageDraw.Draw(image)
    inset, width = 7 * SUPER, 2 * SUPER
    cyan = (84, 254, 254, 255)
    d.rounded_rectangle([inset, inset, S - 1 - inset, S - 1 - inset], radius=12 * SUPER,
                        outline=cyan, width=width)
    inner = inset + 5 * SUPER
    d.rounded_rectangle([inner, inner, S - 1 - inner, S - 1 - inner], radius=8 * SUPER,
                        outline=(40, 150, 160, 255), width=SUPER)


def quince_mask():
    """A lumpy pear: a big lower lobe and a smaller, slightly tilted upper lobe, blended by
    blurring their union and cutting it at half strength. Returns the mask and its centre."""
    cx, cy = S * 0.5, S * 0.6
    mask = Image.new("L", (S, S), 0)
    d = ImageDraw.Draw(mask)
    d.ellipse([cx - S * 0.27, cy - S * 0.2, cx + S * 0.27, cy + S * 0.27], fill=255)
    d.ellipse([cx - S * 0.14, cy - S * 0.36, cx + S * 0.16, cy - S * 0.06], fill=255)
    d.ellipse([cx - S * 0.25, cy - S * 0.06, cx - S * 0.05, cy + S * 0.2], fill=255)  # a lump
    mask = mask.filter(ImageFilter.GaussianBlur(7 * SUPER)).point(lambda v: 255 if v > 120 else 0)
    return mask, cx, cy


def quince(image):
    mask, cx, cy = quince_mask()
    # Body: golden yellow, shaded from a light spot at the upper left.
    body = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    shade = body.load()
    light_x, light_y = cx - S * 0.1, cy - S * 0.14
    for y in range(S):
        for x in range(S):
            k = min(1.0, math.hypot(x - light_x, y - light_y) / (S * 0.45))
            shade[x, y] = (int(255 - 60 * k), int(222 - 100 * k), max(0, int(70 - 60 * k)), 255)
    body.putalpha(mask)
    box = mask.getbbox()
    top, bottom = box[1], box[3]
    # A soft shadow under the fruit.
    shadow = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).ellipse([cx - S * 0.25, bottom - S * 0.04, cx + S * 0.27,
                                    bottom + S * 0.03], fill=(0, 0, 0, 150))
    shadow = shadow.filter(ImageFilter.GaussianBlur(3 * SUPER))
    image.alpha_composite(shadow)
    image.alpha_composite(body)
    # Highlight on the shoulder.
    glow = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse([cx - S * 0.15, cy - S * 0.2, cx - S * 0.06, cy - S * 0.1],
                                 fill=(255, 250, 210, 140))
    glow = glow.filter(ImageFilter.GaussianBlur(2 * SUPER))
    image.alpha_composite(glow)
    d = ImageDraw.Draw(image)
    stem_x = cx + S * 0.01
    # Stem and leaf.
    d.line([(stem_x, top + 3 * SUPER), (stem_x + 3 * SUPER, top - 7 * SUPER)],
           fill=(92, 60, 30, 255), width=3 * SUPER)
    leaf = [(stem_x + 2 * SUPER, top - 4 * SUPER), (stem_x + 10 * SUPER, top - 13 * SUPER),
            (stem_x + 23 * SUPER, top - 10 * SUPER), (stem_x + 13 * SUPER, top - 1 * SUPER)]
    d.polygon(leaf, fill=(70, 160, 60, 255))
    d.line([(stem_x + 3 * SUPER, top - 4 * SUPER), (stem_x + 20 * SUPER, top - 10 * SUPER)],
           fill=(40, 110, 40, 255), width=SUPER)
    # The blossom end at the bottom.
    d.ellipse([cx - 3 * SUPER, bottom - 7 * SUPER, cx + 3 * SUPER, bottom - 3 * SUPER],
              fill=(120, 80, 30, 255))


def cursor(image):
    """A blinking-cursor block at the lower right: the text screen."""
    d = ImageDraw.Draw(image)
    x, y = S - 30 * SUPER, S - 26 * SUPER
    d.rectangle([x, y, x + 8 * SUPER, y + 3 * SUPER], fill=(168, 168, 168, 255))


def main():
    image = murk()
    frame(image)
    quince(image)
    cursor(image)
    icon = image.resize((SIZE, SIZE), Image.LANCZOS)
    icon.save(os.path.join(HERE, "icon.png"))
    image.resize((256, 256), Image.LANCZOS).save(os.path.join(HERE, "icon-256.png"),
                                                 optimize=True)
    lines = ["// Generated by data/icon/make_icon.py; do not edit.",
             "// 128 x 128 pixels, row by row, each 0xRRGGBBAA."]
    data = icon.load()
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            r, g, b, a = data[x, y]
            row.append("0x%02x%02x%02x%02xu" % (r, g, b, a))
        for k in range(0, SIZE, 8):
            lines.append(", ".join(row[k:k + 8]) + ",")
    with open(os.path.join(HERE, "icon.inc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
