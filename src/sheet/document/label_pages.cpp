#include "sheet/document/label_pages.hpp"

#include <algorithm>

#include "sheet/base/report.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/document/progress.hpp"
#include "sheet/input/label_file.hpp"

void setLabelPages(Document& document, const std::string& labelFile, const LabelCheck& check,
                   TextFitter& fitter, const LayoutChoice& choice, bool sameSize) {
    StdioFile file = openLabelFile(labelFile);
    LabelReader reader(file.get(), labelFile, check.reading);
    Progress progress = startProgress(check.labels * choice.copies);
    Rect area = labelTextArea(document.sheet, choice);
    double largest = sameSize ? check.smallestSize : fitter.largestSize;
    long page = 0;
    long index = 0;
    Clipping clipping;
    while (std::optional<Label> label = nextLabel(reader)) {
        MeasuredText text = measureText(fitter, label->lines);
        TextFit fit = fitText(text, area, fitter.largestSize);
        fit.fontSize = std::min(fit.fontSize, largest);
        if (fit.clipped && countClipped(clipping)) {
            clearProgress(progress);
            report(labelFile, setAtTheSmallest(*label));
        }
        for (long copy = 0; copy < choice.copies; ++copy) {
            Placement place = placeOf(document.sheet, choice, index, copy);
            if (place.page != page) {
                endPage(document);
                checkDocument(document);
                page = place.page;
            }
            drawLabel(document, fitter, text, fit, place.label);
        }
        ++index;
        showProgress(progress, index * choice.copies);
    }
    if (index != check.labels) {
        throw SheetError{BAD_INPUT, labelFile, "changed while it was being set"};
    }
    endPage(document);
    clearProgress(progress);
    reportUnnamedClipped(labelFile, clipping);
}
