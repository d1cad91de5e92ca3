#include "sheet/document/label_pages.hpp"

#include <algorithm>

#include "sheet/base/report.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/document/progress.hpp"

void setLabelPages(Document& document, LabelFile& file, const LabelCheck& check, TextFitter& fitter,
                   const LayoutChoice& choice, const TurnChoice& turning, bool sameSize) {
    Progress progress = startProgress(check.labels * choice.copies);
    Rect area = labelTextArea(document.sheet, choice);
    double largest = sameSize ? check.smallestSize : fitter.largestSize;
    long page = 0;
    Clipping clipping;
    long count = readEveryLabel(file, check.reading, [&](const Label& label) {
        long index = label.number - 1;
        MeasuredLabel text = measureLabel(fitter, label.lines);
        TextFit fit = settingOf(text, area, turning, largest);
        if (fit.clipped && countClipped(clipping)) {
            clearProgress(progress);
            report(file.name, setAtTheSmallest(label));
        }
        for (long copy = 0; copy < choice.copies; ++copy) {
            Placement place = placeOf(document.sheet, choice, index, copy);
            if (place.page != page) {
                endPage(document);
                checkDocument(document);
                page = place.page;
            }
            drawLabel(document, text, fit, place.label);
        }
        showProgress(progress, label.number * choice.copies);
    });
    if (count != check.labels) {
        throw SheetError{BAD_INPUT, file.name, "changed while it was being set"};
    }
    endPage(document);
    clearProgress(progress);
    reportUnnamedClipped(file.name, clipping);
}
