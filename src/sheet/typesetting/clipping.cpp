#include "sheet/typesetting/clipping.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sheet/base/report.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/typesetting/type_limits.hpp"

namespace {

// What a double's rounding may add to a block measured to fit exactly.
constexpr double ROUNDING = 1e-6;

std::string evenAt(double leastSize) {
    return "not fit even at " + sizeInMessages(leastSize) + " pt";
}

std::string labelNamed(const Label& label) {
    return "label " + std::to_string(label.number) + " (line " + std::to_string(label.firstLine) +
           ")";
}

std::string labelsCounted(long count) {
    return std::to_string(count) + (count == 1 ? " label" : " labels");
}

MeasuredLabel cutPlainly(const MeasuredLabel& text, const Rect& area, double size) {
    MeasuredLabel cut;
    cut.font = text.font;
    cut.size = size;
    double lineHeight = text.font->lineHeight * size;
    auto rows =
        std::min(text.lineEnds.size(),
                 static_cast<std::size_t>(std::floor((area.height + ROUNDING) / lineHeight)));
    double widest = 0;
    std::size_t start = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        double x = 0;
        for (std::size_t at = start; at < text.lineEnds[row]; ++at) {
            double next = x + text.glyphs[at]->advance * size;
            if (next > area.width + ROUNDING) {
                break;
            }
            cut.glyphs.push_back(text.glyphs[at]);
            x = next;
        }
        widest = std::max(widest, x);
        cut.lineEnds.push_back(cut.glyphs.size());
        start = text.lineEnds[row];
    }
    cut.width = widest;
    cut.height = lineHeight * static_cast<double>(rows);
    return cut;
}

// Whether the line laid out fits across: its block, and its ink, end inside the width. Ink
// left of the line's start (a serif J or V) is there in every label, clipped or not, and no
// cut at the line's end could take it away.
bool fitsAcross(const MeasuredLabel& line, double width) {
    Rect ink = inkOf(line);
    double inkRight = ink.x + ink.width - line.left;
    return line.width <= width + ROUNDING && (ink.width == 0 || inkRight <= width + ROUNDING);
}

// The byte offsets at which the line may be cut: the ends of its grapheme clusters.
std::vector<std::size_t> clusterEnds(const MeasuredLabel& line, const std::string& text) {
    int count = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(line.layout.get(), &count);
    std::vector<std::size_t> ends;
    const char* at = text.c_str();
    for (int i = 1; i < count; ++i) {
        at = g_utf8_next_char(at);
        if (attributes[i].is_cursor_position) {
            ends.push_back(static_cast<std::size_t>(at - text.c_str()));
        }
    }
    return ends;
}

// The longest start of the line (`whole`, laid out), in whole clusters, that fits across;
// each start is laid out as it would be drawn, so that shaping and the direction of its
// script are its own.
std::string cutLine(LabelFont& font, const MeasuredLabel& whole, const std::string& text,
                    double size, double width) {
    if (fitsAcross(whole, width)) {
        return text;
    }
    std::vector<std::size_t> ends = clusterEnds(whole, text);
    std::size_t fitting = 0; // clusters known to fit
    std::size_t tooMany = ends.size();
    while (tooMany - fitting > 1) {
        std::size_t middle = (fitting + tooMany) / 2;
        std::string start = text.substr(0, ends[middle - 1]);
        (fitsAcross(layOutText(font, start, size), width) ? fitting : tooMany) = middle;
    }
    return fitting == 0 ? "" : text.substr(0, ends[fitting - 1]);
}

std::vector<std::string> linesOf(const MeasuredLabel& text) {
    std::vector<std::string> lines;
    std::string joined = pango_layout_get_text(text.layout.get());
    std::size_t start = 0;
    for (std::size_t end; (end = joined.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(joined.substr(start, end - start));
    }
    lines.push_back(joined.substr(start));
    return lines;
}

MeasuredLabel cutLaidOut(LabelFont& font, const MeasuredLabel& text, const Rect& area,
                         double size) {
    std::string kept;
    bool showsAny = false;
    double height = 0;
    std::vector<std::string> lines = linesOf(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        MeasuredLabel whole = layOutText(font, lines[i], size);
        height += whole.height;
        if (height > area.height + ROUNDING) {
            break;
        }
        std::string cut = cutLine(font, whole, lines[i], size, area.width);
        showsAny = showsAny || !cut.empty();
        kept += (i == 0 ? "" : "\n") + cut;
    }
    if (!showsAny) {
        MeasuredLabel nothing;
        nothing.font = &font;
        nothing.size = size;
        return nothing;
    }
    return layOutText(font, kept, size);
}

} // namespace

bool countClipped(Clipping& clipping) {
    return ++clipping.count <= MOST_CLIPPED_NAMED;
}

std::string notFitting(const Label& label, double leastSize) {
    return labelNamed(label) + " does " + evenAt(leastSize);
}

std::string setAtTheSmallest(const Label& label, double leastSize) {
    return notFitting(label, leastSize) + "; set at " + sizeInMessages(leastSize) +
           " pt and clipped";
}

std::string blankEvenClipped(const Label& label, double leastSize) {
    return labelNamed(label) + " would be blank even clipped at " + sizeInMessages(leastSize) +
           " pt";
}

void reportUnnamedClipped(const std::string& labelFile, const Clipping& clipping) {
    if (clipping.count > MOST_CLIPPED_NAMED) {
        report(labelFile, std::to_string(clipping.count - MOST_CLIPPED_NAMED) + " more labels do " +
                              evenAt(clipping.leastSize) + "; " + std::to_string(clipping.count) +
                              " in all are set at " + sizeInMessages(clipping.leastSize) +
                              " pt and clipped");
    }
}

void refuseClipped(const std::string& labelFile, const Clipping& clipping) {
    // At the least size --min-font-size takes, only a larger template or --clip is left.
    std::string helps = clipping.leastSize > SMALLEST_FONT_SIZE
                            ? "a larger template, a smaller --min-font-size or --clip helps"
                            : "a larger template or --clip helps";
    throw SheetError{BAD_INPUT, labelFile,
                     labelsCounted(clipping.count) + (clipping.count == 1 ? " does " : " do ") +
                         "not fit in full even at " + sizeInMessages(clipping.leastSize) +
                         " pt; nothing was written (" + helps + ")"};
}

void refuseBlank(const Clipping& blank) {
    throw SheetError{BAD_INPUT, "--clip",
                     labelsCounted(blank.count) + " would be blank even clipped at " +
                         sizeInMessages(blank.leastSize) +
                         " pt; nothing was written (a larger template or a smaller --margin "
                         "leaves room)"};
}

MeasuredLabel cutToArea(LabelFont& font, const MeasuredLabel& text, const Rect& area, double size) {
    if (text.layout) {
        return cutLaidOut(font, text, area, size);
    }
    return cutPlainly(text, area, size);
}

bool showsNothing(const MeasuredLabel& text) {
    return !text.layout && text.glyphs.empty();
}
