#pragma once
// The set pass: every label of the file set in its places, each page ended as soon as it is
// full, so that no page waits in memory.

#include "sheet/document/drawing.hpp"
#include "sheet/document/layout.hpp"
#include "sheet/input/label_file.hpp"
#include "sheet/typesetting/label_check.hpp"
#include "sheet/typesetting/label_setting.hpp"
#include "sheet/typesetting/text_fit.hpp"

// The text area the labels are fitted in: a label's as the sheet gives it, before the
// printer's scale, which stretches the text as drawn but never changes its size.
Rect fittingArea(const SheetGeometry& sheet, const LayoutChoice& choice);

// Sets the labels as the check pass found them, each by the rule `setting` says; with
// `sameSize` all at the smallest size any of them needs. Names the clipped ones on standard
// error. Throws a SheetError (status 1) when the file no longer holds the labels it held.
void setLabelPages(Document& document, LabelFile& file, const LabelCheck& check, TextFitter& fitter,
                   const LayoutChoice& choice, const SettingChoice& setting, bool sameSize);
