#include "sheet/typesetting/text_fit.hpp"

#include <algorithm>

namespace {

// Longer lines cannot fit a label at any size; a layout of them could overflow Pango's
// units (a 32-bit count of 1/1024 points).
constexpr long MOST_LAID_OUT_CHARACTERS = 10000;

// Adds the line's glyphs to the fitter's and gives its width in points per point of size,
// or a negative number when a character of it needs a layout.
double addPlainLine(TextFitter& fitter, const std::string& line) {
    double width = 0;
    for (const char* at = line.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
        const PlainGlyph* glyph = plainGlyph(fitter.font, g_utf8_get_char(at));
        if (glyph == nullptr) {
            return -1;
        }
        fitter.glyphs.push_back(glyph);
        width += glyph->advance;
    }
    fitter.lineEnds.push_back(fitter.glyphs.size());
    return width;
}

bool measurePlainly(TextFitter& fitter, const std::vector<std::string>& lines, MeasuredText& text) {
    fitter.glyphs.clear();
    fitter.lineEnds.clear();
    double widest = 0;
    for (const std::string& line : lines) {
        double width = addPlainLine(fitter, line);
        if (width < 0) {
            return false;
        }
        widest = std::max(widest, width);
    }
    double size = fitter.largestSize;
    text = MeasuredText{widest * size, fitter.font.lineHeight * size * lines.size(), false, false};
    return true;
}

MeasuredText measureLayout(TextFitter& fitter, const std::vector<std::string>& lines) {
    std::string joined;
    bool cut = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const char* end = line.c_str() + line.size();
        if (g_utf8_strlen(line.c_str(), static_cast<gssize>(line.size())) >
            MOST_LAID_OUT_CHARACTERS) {
            end = g_utf8_offset_to_pointer(line.c_str(), MOST_LAID_OUT_CHARACTERS);
            cut = true;
        }
        joined += (i == 0 ? "" : "\n") + std::string(line.c_str(), end);
    }
    pango_layout_set_text(fitter.layout, joined.data(), static_cast<int>(joined.size()));
    PangoRectangle logical{};
    pango_layout_get_extents(fitter.layout, nullptr, &logical);
    return MeasuredText{static_cast<double>(logical.width) / PANGO_SCALE,
                        static_cast<double>(logical.height) / PANGO_SCALE, true, cut};
}

} // namespace

TextFitter::TextFitter(LabelFont& font, double largestSize)
    : font(font), largestSize(largestSize), layout(layoutAt(font, largestSize)) {}

TextFitter::~TextFitter() {
    g_object_unref(layout);
}

MeasuredText measureText(TextFitter& fitter, const std::vector<std::string>& lines) {
    MeasuredText text;
    if (measurePlainly(fitter, lines, text)) {
        return text;
    }
    return measureLayout(fitter, lines);
}

TextFit fitText(const MeasuredText& text, const Rect& area, double largestSize) {
    double scale = 1.0;
    if (text.width > 0) {
        scale = std::min(scale, area.width / text.width);
    }
    if (text.height > 0) {
        scale = std::min(scale, area.height / text.height);
    }
    double size = largestSize * scale;
    // A block that fits at the smallest size exactly must not count as clipped by a rounding.
    if (text.cut || size < SMALLEST_FONT_SIZE * (1 - 1e-9)) {
        return TextFit{std::min(SMALLEST_FONT_SIZE, largestSize), true};
    }
    return TextFit{size, false};
}
