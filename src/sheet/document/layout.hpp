#pragma once
// Where each label goes: its page and its rectangle, from the sheet, the position of the
// first label on the first sheet, the printer's scale and offset, and the number of copies.

#include "sheet/templates/sheet_geometry.hpp"

struct LayoutChoice {
    long start = 1;     // the position of the first label on the first sheet, from 1
    double offsetX = 0; // points to the right
    double offsetY = 0; // points down
    long copies = 1;    // of each label, one after the other
    double scaleX = 1;  // the sheet stretched from its top-left corner, before the offset
    double scaleY = 1;
};

struct Placement {
    long page;  // from 0
    Rect label; // the label's rectangle on its page, offset included
};

// The place of copy `copy` (from 0) of the label `labelIndex` (from 0).
Placement placeOf(const SheetGeometry& sheet, const LayoutChoice& choice, long labelIndex,
                  long copy);

// The pages that `labelCount` labels fill, with every copy.
long pageCount(const SheetGeometry& sheet, const LayoutChoice& choice, long labelCount);

// A point of the sheet as it goes on the page: scaled, then offset.
double placedX(const LayoutChoice& choice, double x);
double placedY(const LayoutChoice& choice, double y);

// The rectangle that text is set in: the label less the markup margin, or where the
// label's shape, cuts or template put it.
Rect textArea(const SheetGeometry& sheet, const Rect& label);

// The first label of the sheet (from 1) whose text area, placed as `choice` says, leaves the
// paper by more than EDGE_ALLOWANCE, or 0 where none does.
long labelOffPaper(const SheetGeometry& sheet, const LayoutChoice& choice);

// The text area of every label placed as `choice` says: the fit is made for it once, as all
// labels of a sheet have the same size.
Rect labelTextArea(const SheetGeometry& sheet, const LayoutChoice& choice);
