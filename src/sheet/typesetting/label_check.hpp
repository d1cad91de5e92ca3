#pragma once
// The check pass: every label read and set before any output exists, so that a fault in the
// label file, or a label that cannot be set in full, never leaves half a document behind and
// its status is never hidden by the output's. It settles what the whole document depends
// on: how the file is read, how many labels it holds, which labels do not fit and the
// smallest size any of them needs (for --same-size).

#include <string>
#include <vector>

#include "sheet/input/label_file.hpp"
#include "sheet/input/label_text.hpp"
#include "sheet/templates/sheet_geometry.hpp"
#include "sheet/typesetting/label_setting.hpp"
#include "sheet/typesetting/text_fit.hpp"

struct CheckChoice {
    LabelReading reading;
    bool lenientRetry = false; // a file that breaks tagsmith's layout is read leniently
    SettingChoice setting;
};

struct LabelCheck {
    LabelReading reading; // as the file is read
    long labels = 0;
    long clipped = 0; // labels that do not fit in full, clipped with --clip
    double smallestSize = LARGEST_FONT_SIZE;
};

// Throws a SheetError (status 1) for a fault of the file, a character no font has (after the
// whole file is read), a file without labels, labels that do not fit in full without
// --clip, and labels that would be blank even clipped (the first few of these named first
// on standard error).
LabelCheck checkLabels(LabelFile& file, const CheckChoice& choice, TextFitter& fitter,
                       const Rect& area);
