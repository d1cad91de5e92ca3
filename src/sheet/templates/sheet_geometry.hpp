#pragma once
// A sheet of labels as plain numbers: points, measured from the top-left corner of the page.

#include <vector>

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
