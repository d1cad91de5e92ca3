#!/usr/bin/env python3
"""The peer of the sheet benchmark: the labels of a tagsmith label file set on Avery 5160
as a PDF (or PostScript, for an output name ending in .ps) with pycairo's own text API,
each in DejaVu Sans Mono at the largest size up to 10 pt at which its lines fit the label
less its 1/16 in margin, centred top to bottom.

    sheet_peer.py LABEL-FILE OUTPUT.pdf|OUTPUT.ps
"""
import sys
import cairo

INCH = 72.0
ACROSS, DOWN = 3, 10
X0, Y0, DX, DY = 0.15625 * INCH, 0.5 * INCH, 2.78125 * INCH, 1.0 * INCH
WIDTH, HEIGHT, MARGIN = 2.625 * INCH, 1.0 * INCH, INCH / 16
LARGEST, SMALLEST = 10.0, 6.0


def labels(path):
    with open(path, encoding="cp437", newline="") as file:
        lines = file.read().split("\r\n")
    for first in range(0, len(lines) - 5, 6):
        yield [line.rstrip(" ") for line in lines[first + 1:first + 4]]


def main():
    kind = cairo.PSSurface if sys.argv[2].endswith(".ps") else cairo.PDFSurface
    surface = kind(sys.argv[2], 8.5 * INCH, 11 * INCH)
    context = cairo.Context(surface)
    context.select_font_face("DejaVu Sans Mono")
    context.set_font_size(LARGEST)
    ascent, descent, line_height = context.font_extents()[:3]
    area_width, area_height = WIDTH - 2 * MARGIN, HEIGHT - 2 * MARGIN
    for index, lines in enumerate(labels(sys.argv[1])):
        if index and index % (ACROSS * DOWN) == 0:
            context.show_page()
        context.set_font_size(LARGEST)
        width = max(context.text_extents(line).x_advance for line in lines)
        scale = min(1.0, area_width / width if width else 1.0,
                    area_height / (line_height * len(lines)))
        scale = max(scale, SMALLEST / LARGEST)
        context.set_font_size(LARGEST * scale)
        place = index % (ACROSS * DOWN)
        left = X0 + place % ACROSS * DX + MARGIN
        top = Y0 + place // ACROSS * DY + MARGIN
        top += (area_height - line_height * scale * len(lines)) / 2
        for row, line in enumerate(lines):
            context.move_to(left, top + ascent * scale + row * line_height * scale)
            context.show_text(line)
    surface.finish()


main()
