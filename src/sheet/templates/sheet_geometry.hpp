#pragma once
// A sheet of labels as plain numbers: points, measured from the top-left corner of the page.

#include <optional>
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

enum class LabelShape { rectangle, round, ellipse, disc, other };

// A line the template draws across a label, from the label's top-left corner.
struct CutLine {
    double x1;
    double y1;
    double x2;
    double y2;
};

// A circle the template marks inside a label, from the label's top-left corner: a hole
// through a card, which text keeps clear of.
struct MarkedCircle {
    double x;
    double y;
    double radius;
};

// The shape of every label of a sheet, in points from the top-left corner of its box.
struct LabelOutline {
    LabelShape shape = LabelShape::rectangle;
    double width = 0; // the box: a disc clipped to a card is narrower than its circle
    double height = 0;
    double radius = 0;                    // a disc's circle
    double holeRadius = 0;                // a disc's hole, at its centre
    std::vector<CutLine> cuts;            // lines from edge to edge that the label is cut along
    std::optional<Rect> printableArea;    // the template's own text area
    double cornerRadius = 0;              // a rectangle's rounded corners
    std::vector<MarkedCircle> holes = {}; // circles inside a rectangle that text keeps clear of
};

// Where text goes in a label: how far it keeps from each of the label's edges.
struct TextInsets {
    double left;
    double top;
    double right;
    double bottom;
};

struct SheetGeometry {
    double pageWidth;
    double pageHeight;
    std::vector<Rect> labels; // every label of one sheet, in reading order (across, then down)
    double markupMargin;      // the part of each label's edge that text keeps clear of
    double cornerRadius;
    LabelOutline outline = {};
    // Set for a label whose shape, cuts or template place its text; a plain rectangle keeps
    // the margin all round.
    std::optional<TextInsets> textInsets = std::nullopt;
};

// A label printer's roll: one label that is its paper.
bool isRoll(const SheetGeometry& sheet);

// Whether `rect` leaves a paper of that size by more than EDGE_ALLOWANCE.
bool leavesPaper(const Rect& rect, double paperWidth, double paperHeight);
