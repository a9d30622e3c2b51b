#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Draws the 16 x 16 icon pixel by pixel: at that size the viewer's cube,
scaled down, is a blur of colours. Three faces seen from above, each 2 x 2
tiles of the texture's colours, edged dark. Usage: make_icon16.py OUT.png"""
import sys
from PIL import Image, ImageColor

L, C = (0, 4), (8, 8)  # the cube's leftmost corner, and its nearest
FACES = [  # origin, two edges, the tiles' colours
    (L, (8, -4), (8, 4), ["#e05a78", "#f0a040", "#f0a040", "#e05a78"]),
    (L, (8, 4), (0, 8), ["#5a68e8", "#58b8f0", "#58b8f0", "#5a68e8"]),
    (C, (8, -4), (0, 8), ["#40c868", "#b0e040", "#b0e040", "#40c868"]),
]
image = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
for y in range(16):
    for x in range(16):
        px, py = x + 0.5, y + 0.5
        for (ox, oy), (ax, ay), (bx, by), colours in FACES:
            det = ax * by - ay * bx
            u = ((px - ox) * by - (py - oy) * bx) / det
            v = (ax * (py - oy) - ay * (px - ox)) / det
            if 0 <= u <= 1 and 0 <= v <= 1:
                edge = min(u, 1 - u, v, 1 - v) < 0.09
                colour = "#202028" if edge else colours[(u >= 0.5) * 2 + (v >= 0.5)]
                image.putpixel((x, y), ImageColor.getrgb(colour) + (255,))
                break
image.save(sys.argv[1])
