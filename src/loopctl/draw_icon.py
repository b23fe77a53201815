#!/usr/bin/env python3
"""Draws loopctl.ico: a network adapter card with a loop arrow over it, at 32 and 16 pixels, 8
bits each, and for the small and large icon sizes of the display scales from 100 to 200 % at
64, 48, 40, 24 and 20 pixels too, and at 256 as a PNG with smoothed edges.

Run from anywhere; the icon is written beside this script and committed with it.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art"))
import imagefile  # noqa: E402

CARD = (36, 94, 160)
CARD_EDGE = (18, 52, 100)
CHIP = (40, 40, 48)
CONTACT = (224, 176, 48)
LOOP = (46, 170, 70)
LOOP_EDGE = (20, 100, 40)


def draw(size):
    s = size / 32.0
    px = imagefile.canvas(size, size)

    def r(v):
        return int(round(v * s))

    # The card with its edge, a chip and the gold contacts along the bottom.
    imagefile.fill_rect(px, r(2), r(12), r(30), r(26), CARD_EDGE)
    imagefile.fill_rect(px, r(3), r(13), r(29), r(25), CARD)
    imagefile.fill_rect(px, r(6), r(16), r(13), r(22), CHIP)
    for x in range(5, 28, 4):
        imagefile.fill_rect(px, r(x), r(26), r(x) + max(1, r(2)), r(29), CONTACT)
    # The loop: three quarters of a ring above the card's right half, with an arrow head.
    cx, cy = 21 * s, 10 * s
    imagefile.fill_ring(px, cx, cy, 8.5 * s, 4.5 * s, LOOP_EDGE, keep=lambda dx, dy: not (dx < 0 and dy > 0))
    imagefile.fill_ring(px, cx, cy, 7.5 * s, 5.5 * s, LOOP, keep=lambda dx, dy: not (dx < 0 and dy > 0))
    # The arrow head at the ring's open left end, pointing down into the card.
    head_x, head_y, half = r(14.5), r(9), max(2, r(5))
    for i in range(half + 1):
        imagefile.fill_rect(px, head_x - (half - i), head_y + i, head_x + (half - i), head_y + i + 1, LOOP_EDGE)
    return px


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    # The first two images as they always were, then the others. The PNG image is drawn four
    # times as large and averaged down, which smooths the loop.
    images = [draw(32), draw(16), imagefile.smooth(draw(1024), 4)] + [draw(size) for size in (64, 48, 40, 24, 20)]
    imagefile.write_icon(os.path.join(here, "loopctl.ico"), images, full_tables=2)
