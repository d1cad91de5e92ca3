#pragma once
// The size a label's text is set at: its lines measured once at the largest size, then made
// smaller in proportion until the block fits the label's text area. The lines of a
// fixed-pitch font's plain characters are measured by adding their advances; any other
// text by one Pango layout, which is then drawn scaled, so that every glyph lands where it
// was measured.

#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "sheet/templates/sheet_geometry.hpp"
#include "sheet/typesetting/label_font.hpp"
#include "sheet/typesetting/type_limits.hpp"

struct TextFitter {
    TextFitter(LabelFont& font, double largestSize);
    ~TextFitter();
    TextFitter(const TextFitter&) = delete;
    TextFitter& operator=(const TextFitter&) = delete;

    LabelFont& font;
    double largestSize;
    // The last label measured: by a layout, at the largest size; or by its plain glyphs, each
    // line's ending where the next one starts.
    PangoLayout* layout;
    std::vector<const PlainGlyph*> glyphs;
    std::vector<std::size_t> lineEnds;
};

// A label's block of lines at the largest size.
struct MeasuredText {
    double width = 0;
    double height = 0;
    bool laidOut = false; // in the fitter's layout; else in its plain glyphs
    bool cut = false;     // a line too long to lay out whole, so it cannot fit
};

struct TextFit {
    double fontSize;
    bool clipped; // does not fit even at the smallest size: set at it and clipped
};

MeasuredText measureText(TextFitter& fitter, const std::vector<std::string>& lines);

// The largest size up to `largestSize` at which the block fits `area`.
TextFit fitText(const MeasuredText& text, const Rect& area, double largestSize);
