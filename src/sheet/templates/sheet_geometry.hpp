#pragma once
// A sheet of labels as plain numbers: points, measured from the top-left corner of the page.

#include <vector>

#include "sheet/base/lengths.hpp"

// How far a label may leave the paper, or overlap another, and still be printed. Templates
// round their lengths: three labels of 70 mm written as 70.05 mm overhang A4 by a fraction
// of a millimetre, and the rows of a butt-cut sheet step a fraction of a point less than the
// label is tall. Up to a millimetre, only the cut's edge is lost; the hundredth of a point
// keeps a millimetre written as the difference of two lengths within it.
constexpr double EDGE_ALLOWANCE = POINTS_PER_MM + 0.01;

struct Rect {
    double x;
    double y;
    double width;
    double height;
};

struct SheetGeometry {
    double pageWidth;
    double pageHeight;
    std::vector<Rect> labels; // every label of one sheet, in reading order (across, then down)
    double markupMargin;      // the part of each label's edge that text keeps clear of
    double cornerRadius;
};

// A label printer's roll: one label that is its paper.
bool isRoll(const SheetGeometry& sheet);

// Whether `rect` leaves a paper of that size by more than EDGE_ALLOWANCE.
bool leavesPaper(const Rect& rect, double paperWidth, double paperHeight);
