#!/usr/bin/env python3
"""Draws ipwizard's art: ipwizard.ico (a monitor with a stack of address rows and a plus and
minus badge, at 48, 32 and 16 pixels, 8 bits each, and for the small and large icon sizes of
the display scales from 100 to 200 % at 64, 40, 24 and 20 pixels too, and at 256 as a PNG) and
welcome.bmp (the welcome picture, 400 x 300 pixels at 24 bits: a computer joined to a network of
address tags).

Run from anywhere; both files are written beside this script and committed with it.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
import imagefile  # noqa: E402

FRAME = (40, 52, 70)
SCREEN = (44, 110, 190)
SCREEN_LIGHT = (96, 160, 228)
ROW = (230, 240, 252)
STAND = (92, 100, 112)
PLUS = (40, 160, 70)
MINUS = (200, 60, 50)
WHITE = (255, 255, 255)


def draw_icon(size):
    s = size / 48.0
    px = imagefile.canvas(size, size)

    def r(v):
        # Halves round up: Python's round() takes them to the even side, which at 20 and 24
        # pixels bends the badge's plus out of shape. The 16, 32 and 48 pixel images have no
        # halves and come out as they always did.
        return int(math.floor(v * s + 0.5))

    # Monitor: frame, screen, stand and foot.
    imagefile.fill_rect(px, r(2), r(4), r(42), r(34), FRAME)
    imagefile.fill_rect(px, r(5), r(7), r(39), r(31), SCREEN)
    imagefile.fill_rect(px, r(5), r(7), r(39), r(10), SCREEN_LIGHT)
    imagefile.fill_rect(px, r(18), r(34), r(26), r(39), STAND)
    imagefile.fill_rect(px, r(11), r(39), r(33), r(42), STAND)
    # Address rows on the screen: a dot-separated look, four blocks per row.
    for y in (12, 18, 24):
        for x in (8, 15, 22, 29):
            imagefile.fill_rect(px, r(x), r(y), r(x + 5), r(y) + max(1, r(3)), ROW)
    # Badge: plus over minus in the lower right corner.
    if size in (16, 32, 48):
        # The first three sizes, as they were first drawn.
        imagefile.fill_rect(px, r(30), r(26), r(47), r(47), WHITE)
        imagefile.fill_rect(px, r(31), r(27), r(46), r(36), PLUS)
        imagefile.fill_rect(px, r(33), r(30), r(44), r(33), WHITE)
        imagefile.fill_rect(px, r(37), r(28), r(40), r(35), WHITE)
        imagefile.fill_rect(px, r(31), r(37), r(46), r(46), MINUS)
        imagefile.fill_rect(px, r(33), r(40), r(44), r(43), WHITE)
    else:
        badge(px, size, s)
    return px


def odd(n):
    return n if n % 2 else n - 1


def badge(px, size, s):
    """The badge laid out on whole pixels, so that the signs sit in the middle of their boxes
    to the pixel at any size: each box an odd number of pixels across and down (at least
    7 x 5, the least in which a plus reads as one), a white border around and between them."""
    def r(v):
        return int(math.floor(v * s + 0.5))

    box_w = max(7, odd(r(15)))
    box_h = max(5, odd(r(9)))
    border = max(1, r(1))
    right = bottom = size - max(1, r(1))
    left = right - box_w - 2 * border
    top = bottom - 2 * box_h - 3 * border
    imagefile.fill_rect(px, left, top, right, bottom, WHITE)
    # As at 48 pixels: the plus 7 pixels end to end in its 9-pixel box, its bars 3 thick.
    arm = max(1, odd(box_h - 2 * max(1, r(1))))
    thick = max(1, odd(int(math.floor(arm * 3 / 7.0 + 0.5))))
    for box_top, colour, plus in ((top + border, PLUS, True), (top + 2 * border + box_h, MINUS, False)):
        x0 = left + border
        imagefile.fill_rect(px, x0, box_top, x0 + box_w, box_top + box_h, colour)
        cx, cy = x0 + box_w // 2, box_top + box_h // 2  # the middle pixel
        across = arm if plus else max(1, odd(box_w - 2 * max(1, r(2))))
        imagefile.fill_rect(px, cx - across // 2, cy - thick // 2, cx + across // 2 + 1, cy + thick // 2 + 1, WHITE)
        if plus:
            imagefile.fill_rect(px, cx - thick // 2, cy - arm // 2, cx + thick // 2 + 1, cy + arm // 2 + 1, WHITE)


def blend(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def line(px, x0, y0, x1, y1, colour, width):
    steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
    for i in range(steps + 1):
        t = i / steps
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t
        imagefile.fill_rect(px, int(x - width / 2), int(y - width / 2), int(x + width / 2) + 1,
                            int(y + width / 2) + 1, colour)


def disc(px, cx, cy, radius, colour):
    imagefile.fill_ring(px, cx, cy, radius, 0, colour)


def draw_welcome():
    width, height = 400, 300
    top, bottom = (18, 58, 112), (70, 140, 210)
    px = [[blend(top, bottom, y / (height - 1))] * width for y in range(height)]
    # A soft light from the upper left.
    for y in range(height):
        row = list(px[y])
        for x in range(width):
            d = math.hypot(x - 60, y - 40) / 420.0
            row[x] = blend(row[x], (120, 180, 240), max(0.0, 0.35 - d * 0.35))
        px[y] = row
    # The network: a backbone and the address tags hanging off it.
    backbone_y = 210
    line(px, 150, backbone_y, 380, backbone_y, (200, 225, 250), 4)
    tags = [(190, 120), (250, 95), (310, 120), (370, 150), (220, 265), (300, 270)]
    for tx, ty in tags:
        line(px, tx, backbone_y, tx, ty, (200, 225, 250), 2)
    for tx, ty in tags:
        imagefile.fill_rect(px, tx - 24, ty - 11, tx + 25, ty + 12, (20, 40, 70))
        imagefile.fill_rect(px, tx - 22, ty - 9, tx + 23, ty + 10, (240, 246, 252))
        for k in range(4):
            bx = tx - 19 + k * 11
            imagefile.fill_rect(px, bx, ty - 3, bx + 8, ty + 4, (44, 110, 190))
        disc(px, tx, backbone_y, 5, (255, 210, 80))
    # The computer on the left, cabled to the backbone.
    line(px, 110, 200, 150, backbone_y, (200, 225, 250), 4)
    imagefile.fill_rect(px, 20, 110, 130, 190, FRAME)
    imagefile.fill_rect(px, 27, 117, 123, 183, SCREEN)
    imagefile.fill_rect(px, 27, 117, 123, 127, SCREEN_LIGHT)
    for y in (134, 148, 162):
        for x in (34, 55, 76, 97):
            imagefile.fill_rect(px, x, y, x + 17, y + 8, ROW)
    imagefile.fill_rect(px, 62, 190, 88, 205, STAND)
    imagefile.fill_rect(px, 40, 205, 110, 213, STAND)
    # The plus and minus of adding and removing, large, upper left.
    disc(px, 60, 55, 30, WHITE)
    disc(px, 60, 55, 27, PLUS)
    imagefile.fill_rect(px, 44, 51, 77, 60, WHITE)
    imagefile.fill_rect(px, 56, 39, 65, 72, WHITE)
    disc(px, 125, 55, 22, WHITE)
    disc(px, 125, 55, 19, MINUS)
    imagefile.fill_rect(px, 112, 51, 139, 59, WHITE)
    return px


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    # The first three images as they always were, then the others.
    imagefile.write_icon(os.path.join(here, "ipwizard.ico"),
                         [draw_icon(size) for size in (48, 32, 16, 256, 64, 40, 24, 20)], full_tables=3)
    imagefile.write_bitmap(os.path.join(here, "welcome.bmp"), draw_welcome())
