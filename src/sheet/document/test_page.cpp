#include "sheet/document/test_page.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sheet/base/lengths.hpp"
#include "sheet/typesetting/text_fit.hpp"

namespace {

constexpr double RULER_LENGTH = 100 * POINTS_PER_MM;
// From the paper's edge: clear, with a line's width, of the quarter inch that many printers
// do not print.
constexpr double PRINTED_INSET = 6.5 * POINTS_PER_MM;
// Short enough ticks, with their figures, to go between the columns of a common address
// sheet (a gap of 4 mm on Avery 5160).
constexpr double TICK = 2.0;
constexpr double HALF_CENTIMETRE_TICK = 3.0;
constexpr double CENTIMETRE_TICK = 3.5;
constexpr double FIGURE_GAP = 0.5;
constexpr double RULER_LINE_WIDTH = 0.3;
constexpr double RULER_FONT_SIZE = 6.0;
constexpr double LARGEST_NUMBER_SIZE = 14.0;
constexpr double SIZE_TEXT_SIZE = 8.0;
constexpr double NAME_TEXT_SIZE = 7.0;
// Room kept around a label's outline (its half width included) and around what is placed.
constexpr double OUTLINE_CLEARANCE = 1.0;
constexpr double PLACED_CLEARANCE = 3.0;
constexpr double CLOSE = 1e-6;

// Text centred on (x, y).
void showCentred(Document& document, LabelFont& font, const std::string& text, double size,
                 double x, double y) {
    MeasuredLabel line = layOutText(font, text, size);
    drawLayoutAt(document, line, x - (line.left + line.width / 2),
                 y - (line.top + line.height / 2));
}

double right(const Rect& box) {
    return box.x + box.width;
}

double bottom(const Rect& box) {
    return box.y + box.height;
}

Rect grown(const Rect& box, double by) {
    return Rect{box.x - by, box.y - by, box.width + 2 * by, box.height + 2 * by};
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < right(b) - CLOSE && b.x < right(a) - CLOSE && a.y < bottom(b) - CLOSE &&
           b.y < bottom(a) - CLOSE;
}

bool inside(const Rect& box, const Rect& within) {
    return box.x >= within.x - CLOSE && box.y >= within.y - CLOSE &&
           right(box) <= right(within) + CLOSE && bottom(box) <= bottom(within) + CLOSE;
}

// The paper's printed part, and what already lies on it.
struct Room {
    Rect printed;
    std::vector<Rect> taken;
};

Room emptyRoom(const SheetGeometry& sheet) {
    return Room{Rect{PRINTED_INSET, PRINTED_INSET, sheet.pageWidth - 2 * PRINTED_INSET,
                     sheet.pageHeight - 2 * PRINTED_INSET},
                {}};
}

// The edge of the paper a thing goes nearest to, and where along that edge.
enum class Edge { top, bottom, left, right };
enum class Along { centred, first, last };

struct Wish {
    Edge edge;
    Along along;
};

bool across(Edge edge) {
    return edge == Edge::top || edge == Edge::bottom;
}

// Smaller is nearer the wished edge; then nearer the wished place along it.
std::array<double, 2> distanceFromWish(const Room& room, const Wish& wish, const Rect& box) {
    double toEdge = wish.edge == Edge::top      ? box.y
                    : wish.edge == Edge::bottom ? -box.y
                    : wish.edge == Edge::left   ? box.x
                                                : -box.x;
    double start = across(wish.edge) ? box.x : box.y;
    double size = across(wish.edge) ? box.width : box.height;
    double centre = across(wish.edge) ? room.printed.x + room.printed.width / 2
                                      : room.printed.y + room.printed.height / 2;
    double along = wish.along == Along::centred ? std::fabs(start + size / 2 - centre)
                   : wish.along == Along::first ? start
                                                : -start;
    return {toEdge, along};
}

bool fits(const Room& room, const Rect& box) {
    return inside(box, room.printed) &&
           std::none_of(room.taken.begin(), room.taken.end(),
                        [&](const Rect& taken) { return overlap(box, taken); });
}

// The starts worth trying on one axis: against the printed part's ends, centred, or against
// something already there.
std::vector<double> startsFor(const Room& room, double size, bool horizontal) {
    double low = horizontal ? room.printed.x : room.printed.y;
    double length = horizontal ? room.printed.width : room.printed.height;
    std::vector<double> starts{low, low + length - size, low + (length - size) / 2};
    for (const Rect& taken : room.taken) {
        starts.push_back(horizontal ? right(taken) : bottom(taken));
        starts.push_back((horizontal ? taken.x : taken.y) - size);
    }
    // The labels of a grid share their columns and rows: each start once.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

// A free place for a box of that size as near the wish as there is, taken at once.
std::optional<Rect> place(Room& room, double width, double height, const Wish& wish) {
    std::optional<Rect> best;
    std::vector<double> xs = startsFor(room, width, true);
    std::vector<double> ys = startsFor(room, height, false);
    for (double x : xs) {
        for (double y : ys) {
            Rect box{x, y, width, height};
            if (fits(room, box) && (!best || distanceFromWish(room, wish, box) <
                                                 distanceFromWish(room, wish, *best))) {
                best = box;
            }
        }
    }
    if (best) {
        room.taken.push_back(grown(*best, PLACED_CLEARANCE));
    }
    return best;
}

double tickLength(int millimetre) {
    if (millimetre % 10 == 0) {
        return CENTIMETRE_TICK;
    }
    return millimetre % 5 == 0 ? HALF_CENTIMETRE_TICK : TICK;
}

// A ruler's figures, one for each centimetre, and what the ruler covers in its own frame:
// along x from its 0, its ticks and figures towards y.
struct Ruler {
    std::vector<MeasuredLabel> figures;
    Rect extent;
};

Ruler rulerOf(LabelFont& font) {
    Ruler ruler;
    double overhang = 0;
    double deepest = 0;
    for (int centimetre = 0; centimetre <= 10; ++centimetre) {
        std::string text = centimetre == 10 ? "100 mm" : std::to_string(centimetre * 10);
        ruler.figures.push_back(layOutText(font, text, RULER_FONT_SIZE));
        Rect ink = inkOf(ruler.figures.back());
        overhang = std::max(overhang, ink.width / 2);
        deepest = std::max(deepest, ink.height);
    }
    double half = RULER_LINE_WIDTH / 2;
    ruler.extent = Rect{-overhang, -half, RULER_LENGTH + 2 * overhang,
                        half + CENTIMETRE_TICK + FIGURE_GAP + deepest};
    return ruler;
}

// A ruler as placed: across the page (figures below) or up it (figures to the right, read
// from bottom to top), in `box` on the page.
struct PlacedRuler {
    bool upright;
    Rect box;
};

// The ruler's box on the page, at the scale: its own frame turned for one that runs up.
Rect pageSizeOf(const Ruler& ruler, bool upright, const LayoutChoice& choice) {
    const Rect& extent = ruler.extent;
    if (upright) {
        return Rect{0, 0, extent.height * choice.scaleX, extent.width * choice.scaleY};
    }
    return Rect{0, 0, extent.width * choice.scaleX, extent.height * choice.scaleY};
}

void drawRulerLines(Document& document) {
    cairo_t* cairo = document.cairo;
    cairo_set_line_width(cairo, RULER_LINE_WIDTH);
    cairo_move_to(cairo, 0, 0);
    cairo_line_to(cairo, RULER_LENGTH, 0);
    for (int millimetre = 0; millimetre <= 100; ++millimetre) {
        double along = millimetre * POINTS_PER_MM;
        cairo_move_to(cairo, along, 0);
        cairo_line_to(cairo, along, tickLength(millimetre));
    }
    cairo_stroke(cairo);
}

void drawRuler(Document& document, const Ruler& ruler, const PlacedRuler& placed,
               const LayoutChoice& choice) {
    cairo_t* cairo = document.cairo;
    const Rect& extent = ruler.extent;
    cairo_save(cairo);
    if (placed.upright) {
        cairo_translate(cairo, placed.box.x - extent.y * choice.scaleX,
                        bottom(placed.box) + extent.x * choice.scaleY);
        cairo_scale(cairo, choice.scaleX, choice.scaleY);
        cairo_rotate(cairo, -M_PI / 2);
    } else {
        cairo_translate(cairo, placed.box.x - extent.x * choice.scaleX,
                        placed.box.y - extent.y * choice.scaleY);
        cairo_scale(cairo, choice.scaleX, choice.scaleY);
    }
    drawRulerLines(document);
    for (std::size_t centimetre = 0; centimetre < ruler.figures.size(); ++centimetre) {
        const MeasuredLabel& figure = ruler.figures[centimetre];
        Rect ink = inkOf(figure);
        double along = static_cast<double>(centimetre) * 10 * POINTS_PER_MM;
        drawLayoutAt(document, figure, along - (ink.x + ink.width / 2),
                     CENTIMETRE_TICK + FIGURE_GAP - ink.y);
    }
    cairo_restore(cairo);
}

bool sideBySide(const Rect& a, const Rect& b) {
    return a.y < bottom(b) - CLOSE && b.y < bottom(a) - CLOSE;
}

// A free box moved across to the middle of the gap it stands in between two things already
// there: a ruler up the page between two columns keeps as far from the one as from the other.
// One beside the printed part's edge stays where it was put.
Rect centredAcrossGap(const Room& room, const Rect& box) {
    std::optional<double> gapLeft;
    std::optional<double> gapRight;
    for (const Rect& taken : room.taken) {
        if (!sideBySide(box, taken)) {
            continue;
        }
        if (right(taken) <= box.x + CLOSE) {
            gapLeft = std::max(gapLeft.value_or(right(taken)), right(taken));
        } else if (taken.x >= right(box) - CLOSE) {
            gapRight = std::min(gapRight.value_or(taken.x), taken.x);
        }
    }
    if (!gapLeft || !gapRight) {
        return box;
    }
    double x = std::clamp((*gapLeft + *gapRight - box.width) / 2, room.printed.x,
                          right(room.printed) - box.width);
    return Rect{x, box.y, box.width, box.height};
}

// Up to four rulers, each as near its edge as the room allows; one that finds none is left out.
std::vector<PlacedRuler> placeRulers(Room& room, const Ruler& ruler, const LayoutChoice& choice) {
    const std::array<Wish, 4> wishes{
        Wish{Edge::top, Along::centred}, Wish{Edge::bottom, Along::first},
        Wish{Edge::left, Along::centred}, Wish{Edge::right, Along::centred}};
    std::vector<PlacedRuler> rulers;
    for (const Wish& wish : wishes) {
        bool upright = !across(wish.edge);
        Rect size = pageSizeOf(ruler, upright, choice);
        if (std::optional<Rect> box = place(room, size.width, size.height, wish)) {
            if (upright) {
                room.taken.pop_back();
                box = centredAcrossGap(room, *box);
                room.taken.push_back(grown(*box, PLACED_CLEARANCE));
            }
            rulers.push_back(PlacedRuler{upright, *box});
        }
    }
    return rulers;
}

// The offset in millimetres and the scale as factors, as the options take them.
std::string nameLine(const std::string& sheetName, const LayoutChoice& choice) {
    char text[128];
    std::snprintf(text, sizeof text, " \u00b7 offset %.2fmm,%.2fmm \u00b7 scale %.3f,%.3f",
                  choice.offsetX / POINTS_PER_MM, choice.offsetY / POINTS_PER_MM, choice.scaleX,
                  choice.scaleY);
    return sheetName + text;
}

// The line naming the sheet, the offset and the scale, where it finds room.
struct NameLine {
    MeasuredLabel text;
    std::optional<Rect> box;
};

void drawNameLine(Document& document, const NameLine& line) {
    drawLayoutAt(document, line.text, line.box->x - line.text.left, line.box->y - line.text.top);
}

void placeNameLine(Room& room, NameLine& line) {
    line.box = place(room, line.text.width, line.text.height, Wish{Edge::bottom, Along::last});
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

// Where a label's number goes: in its text area, which keeps off a disc's hole and a cut
// line through the label's middle; in the middle of a label that leaves no text area.
Rect numberArea(const SheetGeometry& sheet, const Rect& label) {
    Rect area = textArea(sheet, label);
    return area.width > 0 && area.height > 0 ? area : label;
}

// Every label's outline and number; what they cover is taken.
Room drawLabels(Document& document, LabelFont& font, const LayoutChoice& page) {
    const SheetGeometry& sheet = document.sheet;
    Room room = emptyRoom(sheet);
    for (std::size_t position = 0; position < sheet.labels.size(); ++position) {
        Rect label = placeOf(sheet, page, static_cast<long>(position), 0).label;
        drawOutline(document, label);
        Rect area = numberArea(sheet, label);
        double size = std::min(LARGEST_NUMBER_SIZE, label.height / 2);
        showCentred(document, font, std::to_string(position + 1), size, area.x + area.width / 2,
                    area.y + area.height / 2);
        room.taken.push_back(grown(label, OUTLINE_CLEARANCE));
    }
    return room;
}

void drawRulers(Document& document, const Ruler& ruler, const std::vector<PlacedRuler>& rulers,
                const LayoutChoice& choice) {
    for (const PlacedRuler& placed : rulers) {
        drawRuler(document, ruler, placed, choice);
    }
}

// Rulers enough to measure the scale both ways: one across the page and one up it.
bool measureBothWays(const std::vector<PlacedRuler>& rulers) {
    auto upright = [](const PlacedRuler& placed) { return placed.upright; };
    return std::any_of(rulers.begin(), rulers.end(), upright) &&
           !std::all_of(rulers.begin(), rulers.end(), upright);
}

// Whether a page of the paper's size, blank, holds rulers both ways: a roll's does not.
bool holdsRulers(const SheetGeometry& sheet, const Ruler& ruler, const LayoutChoice& choice) {
    Room blank = emptyRoom(sheet);
    return measureBothWays(placeRulers(blank, ruler, choice));
}

// The rulers, at least one each way, and the line beside the labels, on their page: false,
// with nothing drawn, where they do not all find room there.
bool drawnBesideLabels(Document& document, Room room, const Ruler& ruler,
                       const LayoutChoice& choice, NameLine& line) {
    std::vector<PlacedRuler> rulers = placeRulers(room, ruler, choice);
    if (!measureBothWays(rulers)) {
        return false;
    }
    placeNameLine(room, line);
    if (!line.box) {
        return false;
    }
    drawRulers(document, ruler, rulers, choice);
    drawNameLine(document, line);
    return true;
}

// The rulers on a page of their own, and the line too where `withLine`; no page where the
// paper is too small for any of them.
void drawRulersPage(Document& document, const Ruler& ruler, const LayoutChoice& choice,
                    NameLine& line, bool withLine) {
    Room blank = emptyRoom(document.sheet);
    std::vector<PlacedRuler> rulers = placeRulers(blank, ruler, choice);
    if (withLine) {
        placeNameLine(blank, line);
    }
    bool lineHere = withLine && line.box;
    if (rulers.empty() && !lineHere) {
        return;
    }
    drawRulers(document, ruler, rulers, choice);
    if (lineHere) {
        drawNameLine(document, line);
    }
    endPage(document);
}

} // namespace

// The rulers and the line go beside the labels where the sheet leaves them room, rulers at
// least one each way; else the rulers go on a second page of their own, with the line if it
// found no room either.
void drawTestPage(Document& document, LabelFont& font, const LayoutChoice& choice,
                  const std::string& sheetName) {
    LayoutChoice page{1, choice.offsetX, choice.offsetY, 1, choice.scaleX, choice.scaleY};
    const SheetGeometry& sheet = document.sheet;
    Ruler ruler = rulerOf(font);
    if (isRoll(sheet) && !holdsRulers(sheet, ruler, choice)) {
        drawTestLabel(document, font, page);
        endPage(document);
        return;
    }
    Room room = drawLabels(document, font, page);
    NameLine line{layOutText(font, nameLine(sheetName, choice), NAME_TEXT_SIZE), std::nullopt};
    if (drawnBesideLabels(document, room, ruler, choice, line)) {
        endPage(document);
        return;
    }
    placeNameLine(room, line);
    bool lineBesideLabels = line.box.has_value();
    if (lineBesideLabels) {
        drawNameLine(document, line);
    }
    endPage(document);
    drawRulersPage(document, ruler, choice, line, !lineBesideLabels);
}
