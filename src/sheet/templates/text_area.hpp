#pragma once
// The rectangle that text is set in, for each shape of label: the rectangle of largest area
// inside the shape once the shape is shrunk by the margin. Plain numbers in points, from the
// top-left corner of the label's box.

#include <vector>

#include "sheet/templates/sheet_geometry.hpp"

// Inside an ellipse (a circle where both sides are equal) that fills a box of that size.
Rect largestInEllipse(double width, double height, double margin);

// Inside a width x height rectangle whose corners are rounded to `radius`, once shrunk by the
// margin: a rounded rectangle of radius max(radius - margin, 0).
Rect largestInRoundedRect(double width, double height, double radius, double margin);

// Whether the label less the margin pokes out of the label's rounded corners, so that text
// set in its corner would leave the label.
bool cornersCutTheMargin(double radius, double margin);

// Inside a disc's ring, above its hole grown by the margin: the disc's circle of `radius`,
// centred in a box of that size that may clip it (a card-shaped disc).
Rect largestAboveHole(double width, double height, double radius, double holeRadius, double margin);

// Inside the part of a width x height label that its cuts leave largest (on a tie the upper
// left one): the rectangle of largest area there, then shrunk by the margin.
Rect largestBesideCuts(double width, double height, const std::vector<CutLine>& cuts,
                       double margin);

// Whether a line runs from edge to edge of a width x height label, cutting it in two.
bool cutsAcross(const CutLine& line, double width, double height);

// The rectangle of largest area inside `area` that keeps clear of the circle: beside it on
// one side, or past it from one corner of the area (on a tie the one further up, then left).
Rect clearOfCircle(const Rect& area, const MarkedCircle& circle);

// The text area of a label of this outline.
Rect textAreaOf(const LabelOutline& outline, double margin);
