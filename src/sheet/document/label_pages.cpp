/*
 * Reads the label file again, fits each label to one shared area and draws its copies where the
 * layout places them. A page is ended once a placement lands on another, and the document is then
 * checked for errors. After the reading, the label count must match the check's before the last
 * page is ended.
 */
#include "sheet/document/label_pages.hpp"

#include <algorithm>

#include "sheet/base/report.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/document/progress.hpp"
#include "sheet/typesetting/clipping.hpp"

// With a 200 point label, scale 1.1 and 5 point insets, the placed width is 210 and the fit gets
// 190.9, which drawing stretches back to 210.
Rect fittingArea(const SheetGeometry& sheet, const LayoutChoice& choice) {
    Rect placed = labelTextArea(sheet, choice);
    return Rect{placed.x, placed.y, placed.width / choice.scaleX, placed.height / choice.scaleY};
}

void setLabelPages(Document& document, LabelFile& file, const LabelCheck& check, TextFitter& fitter,
                   const LayoutChoice& choice, const SettingChoice& setting, bool sameSize) {
    Progress progress = startProgress(check.labels * choice.copies);
    Rect area = fittingArea(document.sheet, choice);
    double largest = sameSize ? check.smallestSize : fitter.largestSize;
    long page = 0;
    Clipping clipping{fitter.leastSize};
    long count = readEveryLabel(file, check.reading, [&](const Label& label) {
        long index = label.number - 1;
        LabelSetting set = labelSetting(fitter, label.lines, area, setting, largest);
        if (set.fit.clipped && countClipped(clipping)) {
            clearProgress(progress);
            report(file.name, setAtTheSmallest(label, fitter.leastSize));
        }
        for (long copy = 0; copy < choice.copies; ++copy) {
            Placement place = placeOf(document.sheet, choice, index, copy);
            // The last page never meets this test, so it is ended after the reading.
            if (place.page != page) {
                endPage(document);
                checkDocument(document);
                page = place.page;
            }
            drawLabel(document, set.text, set.fit, place.label, choice);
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
