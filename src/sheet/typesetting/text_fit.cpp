#include "sheet/typesetting/text_fit.hpp"

#include <algorithm>

namespace {

// Longer lines cannot fit a label at any size; a layout of them could overflow Pango's
// units (a 32-bit count of 1/1024 points).
constexpr long MOST_LAID_OUT_CHARACTERS = 10000;

// Adds the line's glyphs to the label's and gives its width in points per point of size,
// or a negative number when a character of it needs a layout.
double addPlainLine(MeasuredLabel& text, LabelFont& font, const std::string& line) {
    double width = 0;
    for (const char* at = line.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
        auto byte = static_cast<unsigned char>(*at);
        const PlainGlyph* glyph = plainGlyph(font, byte < 0x80 ? byte : g_utf8_get_char(at));
        if (glyph == nullptr) {
            return -1;
        }
        text.glyphs.push_back(glyph);
        width += glyph->advance;
    }
    text.lineEnds.push_back(text.glyphs.size());
    return width;
}

// Room for every glyph at once: a label is measured once, into a label of its own.
void reserveGlyphs(MeasuredLabel& text, const std::vector<std::string>& lines) {
    std::size_t bytes = 0;
    for (const std::string& line : lines) {
        bytes += line.size();
    }
    text.glyphs.reserve(bytes);
    text.lineEnds.reserve(lines.size());
}

bool measurePlainly(MeasuredLabel& text, LabelFont& font, const std::vector<std::string>& lines) {
    reserveGlyphs(text, lines);
    double widest = 0;
    for (const std::string& line : lines) {
        double width = addPlainLine(text, font, line);
        if (width < 0) {
            return false;
        }
        widest = std::max(widest, width);
    }
    text.width = widest * text.size;
    text.height = font.lineHeight * text.size * lines.size();
    return true;
}

MeasuredLabel measureLayout(LabelFont& font, const std::vector<std::string>& lines, double size) {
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
    MeasuredLabel text = layOutText(font, joined, size);
    text.cut = cut;
    return text;
}

} // namespace

MeasuredLabel measureLabel(TextFitter& fitter, const std::vector<std::string>& lines) {
    MeasuredLabel text;
    text.font = &fitter.font;
    text.size = fitter.largestSize;
    if (measurePlainly(text, fitter.font, lines)) {
        return text;
    }
    return measureLayout(fitter.font, lines, fitter.largestSize);
}

MeasuredLabel layOutText(LabelFont& font, const std::string& joined, double size) {
    MeasuredLabel text;
    text.font = &font;
    text.size = size;
    text.layout = TextLayout(layoutAt(font, size));
    setLayoutText(font, text.layout.get(), joined);
    PangoRectangle logical{};
    pango_layout_get_extents(text.layout.get(), nullptr, &logical);
    text.width = static_cast<double>(logical.width) / PANGO_SCALE;
    text.height = static_cast<double>(logical.height) / PANGO_SCALE;
    text.left = static_cast<double>(logical.x) / PANGO_SCALE;
    text.top = static_cast<double>(logical.y) / PANGO_SCALE;
    return text;
}

Rect inkOf(const MeasuredLabel& text) {
    PangoRectangle ink{};
    pango_layout_get_extents(text.layout.get(), &ink, nullptr);
    return Rect{static_cast<double>(ink.x) / PANGO_SCALE, static_cast<double>(ink.y) / PANGO_SCALE,
                static_cast<double>(ink.width) / PANGO_SCALE,
                static_cast<double>(ink.height) / PANGO_SCALE};
}

TextFit fitText(const MeasuredLabel& text, const Rect& area, double least) {
    double scale = 1.0;
    if (text.width > 0) {
        scale = std::min(scale, area.width / text.width);
    }
    if (text.height > 0) {
        scale = std::min(scale, area.height / text.height);
    }
    double size = text.size * scale;
    // A block that fits at the least size exactly must not count as clipped by a rounding.
    if (text.cut || size < least * (1 - 1e-9)) {
        return TextFit{std::min(least, text.size), true};
    }
    return TextFit{size, false};
}
