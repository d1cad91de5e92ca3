#pragma once
// The check pass: every label read before any output exists, so that a fault in the label
// file never leaves half a document behind and its status is never hidden by the output's.
// It settles what the whole document depends on: how the file is read, how many labels it
// holds, and (for --strict and --same-size) which labels are clipped and the smallest size
// any of them needs.

#include <string>
#include <vector>

#include "sheet/input/label_file.hpp"
#include "sheet/input/label_text.hpp"
#include "sheet/templates/sheet_geometry.hpp"
#include "sheet/typesetting/clipping.hpp"
#include "sheet/typesetting/text_fit.hpp"
#include "sheet/typesetting/turning.hpp"

struct CheckChoice {
    LabelReading reading;
    bool lenientRetry = false; // a file that breaks tagsmith's layout is read leniently
    bool strict = false;       // a clipped label ends the run
    bool sameSize = false;     // the smallest size any label needs is wanted
    TurnChoice turning;
};

struct LabelCheck {
    LabelReading reading; // as the file is read
    long labels = 0;
    Clipping clipping;                     // counted for --strict and --same-size only
    std::vector<std::string> clippedNamed; // the first few, for --strict
    double smallestSize = LARGEST_FONT_SIZE;
};

// Throws a SheetError (status 1) for a fault of the file, a file without labels, and with
// --strict for clipped labels (named first on standard error).
LabelCheck checkLabels(LabelFile& file, const CheckChoice& choice, TextFitter& fitter,
                       const Rect& area);
