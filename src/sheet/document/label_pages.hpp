#pragma once
// The set pass: every label of the file set in its places, each page ended as soon as it is
// full, so that no page waits in memory.

#include "sheet/document/drawing.hpp"
#include "sheet/document/layout.hpp"
#include "sheet/input/label_file.hpp"
#include "sheet/typesetting/label_check.hpp"
#include "sheet/typesetting/text_fit.hpp"
#include "sheet/typesetting/turning.hpp"

// Sets the labels as the check pass found them, each upright or turned as `turning` says;
// with `sameSize` all at the smallest size any of them needs. Names the clipped ones on standard
// error. Throws a SheetError (status 1) when the file no longer holds the labels it held.
void setLabelPages(Document& document, LabelFile& file, const LabelCheck& check, TextFitter& fitter,
                   const LayoutChoice& choice, const TurnChoice& turning, bool sameSize);
