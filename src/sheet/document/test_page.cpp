#include "sheet/document/test_page.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "sheet/base/lengths.hpp"
#include "sheet/typesetting/text_fit.hpp"

namespace {

constexpr double RULER_LENGTH = 100 * POINTS_PER_MM;
// From the paper's edge: clear, with its line's width, of the quarter inch that many
// printers do not print.
constexpr double RULER_INSET = 6.5 * POINTS_PER_MM;
constexpr double TICK = 1.5 * POINTS_PER_MM;
constexpr double HALF_CENTIMETRE_TICK = 2.5 * POINTS_PER_MM;
constexpr double CENTIMETRE_TICK = 3.5 * POINTS_PER_MM;
constexpr double RULER_LINE_WIDTH = 0.3;
constexpr double RULER_FONT_SIZE = 6.0;
constexpr double LARGEST_NUMBER_SIZE = 14.0;
constexpr double SIZE_TEXT_SIZE = 8.0;

// Text centred on (x, y).
void showCentred(Document& document, LabelFont& font, const std::string& text, double size,
                 double x, double y) {
    MeasuredLabel line = layOutText(font, text, size);
    drawLayoutAt(document, line, x - (line.left + line.width / 2),
                 y - (line.top + line.height / 2));
}

double tickLength(int millimetre) {
    if (millimetre % 10 == 0) {
        return CENTIMETRE_TICK;
    }
    return millimetre % 5 == 0 ? HALF_CENTIMETRE_TICK : TICK;
}

// A ruler from (x, y) along (dx, dy), its ticks towards the inside of the paper (nx, ny),
// a centimetre number beside every long tick.
void drawRuler(Document& document, LabelFont& font, double x, double y, double dx, double dy,
               double nx, double ny) {
    cairo_t* cairo = document.cairo;
    cairo_set_line_width(cairo, RULER_LINE_WIDTH);
    cairo_move_to(cairo, x, y);
    cairo_line_to(cairo, x + dx * RULER_LENGTH, y + dy * RULER_LENGTH);
    for (int millimetre = 0; millimetre <= 100; ++millimetre) {
        double along = millimetre * POINTS_PER_MM;
        double length = tickLength(millimetre);
        cairo_move_to(cairo, x + dx * along, y + dy * along);
        cairo_line_to(cairo, x + dx * along + nx * length, y + dy * along + ny * length);
    }
    cairo_stroke(cairo);
    for (int centimetre = 0; centimetre <= 10; ++centimetre) {
        double along = centimetre * 10 * POINTS_PER_MM;
        double away = CENTIMETRE_TICK + RULER_FONT_SIZE * 0.7;
        std::string label = centimetre == 10 ? "100 mm" : std::to_string(centimetre * 10);
        showCentred(document, font, label, RULER_FONT_SIZE, x + dx * along + nx * away,
                    y + dy * along + ny * away);
    }
}

void drawRulers(Document& document, LabelFont& font) {
    double width = document.sheet.pageWidth;
    double height = document.sheet.pageHeight;
    double left = (width - RULER_LENGTH) / 2;
    double top = (height - RULER_LENGTH) / 2;
    drawRuler(document, font, left, RULER_INSET, 1, 0, 0, 1);
    drawRuler(document, font, left, height - RULER_INSET, 1, 0, 0, -1);
    drawRuler(document, font, RULER_INSET, top, 0, 1, 1, 0);
    drawRuler(document, font, width - RULER_INSET, top, 0, 1, -1, 0);
}

std::string sizeText(const Rect& label) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f x %.1f mm", label.width / POINTS_PER_MM,
                  label.height / POINTS_PER_MM);
    return text;
}

// The roll's test label: its outline, its number and its size (the unscaled label's) below.
void drawTestLabel(Document& document, LabelFont& font, const LayoutChoice& page) {
    const SheetGeometry& sheet = document.sheet;
    Rect label = placeOf(sheet, page, 0, 0).label;
    drawOutline(document, label);
    double size = std::min(LARGEST_NUMBER_SIZE, label.height / 4);
    double centreX = label.x + label.width / 2;
    double centreY = label.y + label.height / 2;
    showCentred(document, font, "1", size, centreX, centreY - size / 2);
    std::string text = sizeText(sheet.labels.front());
    double room = label.width - 2 * sheet.markupMargin;
    MeasuredLabel line = layOutText(font, text, SIZE_TEXT_SIZE);
    double textSize = std::min(SIZE_TEXT_SIZE, SIZE_TEXT_SIZE * room / line.width);
    showCentred(document, font, text, textSize, centreX, centreY + textSize);
}

} // namespace

// A roll's page leaves no room for rulers.
void drawTestPage(Document& document, LabelFont& font, const LayoutChoice& choice) {
    LayoutChoice page{1, choice.offsetX, choice.offsetY, 1, choice.scaleX, choice.scaleY};
    const SheetGeometry& sheet = document.sheet;
    if (isRoll(sheet)) {
        drawTestLabel(document, font, page);
        endPage(document);
        return;
    }
    for (std::size_t position = 0; position < sheet.labels.size(); ++position) {
        Rect label = placeOf(sheet, page, static_cast<long>(position), 0).label;
        drawOutline(document, label);
        double size = std::min(LARGEST_NUMBER_SIZE, label.height / 2);
        showCentred(document, font, std::to_string(position + 1), size, label.x + label.width / 2,
                    label.y + label.height / 2);
    }
    cairo_save(document.cairo);
    cairo_translate(document.cairo, choice.offsetX, choice.offsetY);
    cairo_scale(document.cairo, choice.scaleX, choice.scaleY);
    drawRulers(document, font);
    cairo_restore(document.cairo);
    endPage(document);
}
