#pragma once
// The rectangle that text is set in, for each shape of label: the rectangle of largest area
// inside the shape once the shape is shrunk by the margin. Plain numbers in points, from the
// top-left corner of the label's box.

#include "sheet/templates/sheet_geometry.hpp"

// Inside an ellipse (a circle where both sides are equal) that fills a box of that size.
Rect largestInEllipse(double width, double height, double margin);

// Inside a disc's ring, above its hole grown by the margin: the disc's circle of `radius`,
// centred in a box of that size that may clip it (a card-shaped disc).
Rect largestAboveHole(double width, double height, double radius, double holeRadius, double margin);

// The text area of a label of this outline.
Rect textAreaOf(const LabelOutline& outline, double margin);
