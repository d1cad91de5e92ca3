#pragma once
// The size a label's text is set at: its lines measured once at the largest size, then made
// smaller in proportion until the block fits the label's text area. The lines of a
// fixed-pitch font's plain characters are measured by adding their advances; any other
// text by one Pango layout, which is then drawn scaled, so that every glyph lands where it
// was measured.

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

#include "sheet/templates/sheet_geometry.hpp"
#include "sheet/typesetting/label_font.hpp"
#include "sheet/typesetting/type_limits.hpp"

// The font and the sizes the labels are set in: the largest, and the least a label may need.
struct TextFitter {
    LabelFont& font;
    double largestSize;
    double leastSize = POSTAL_LEAST_SIZE;
};

struct LayoutFree {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using TextLayout = std::unique_ptr<PangoLayout, LayoutFree>;

// A block of lines measured once, holding what draws it as it was measured: the plain
// glyphs of a fixed-pitch font with the end of each line, or one layout of all the lines.
struct MeasuredLabel {
    const LabelFont* font = nullptr;
    double size = 0; // the size it was measured at
    double width = 0;
    double height = 0;
    double left = 0; // where a layout's block starts, from the point it is drawn at
    double top = 0;
    std::vector<const PlainGlyph*> glyphs;
    std::vector<std::size_t> lineEnds; // each line's end in `glyphs`, the next one's start
    TextLayout layout;                 // nothing when the glyphs are plain
    bool cut = false;                  // a line too long to lay out whole, so it cannot fit
};

struct TextFit {
    double fontSize;
    bool clipped;        // does not fit even at the least size: set at it and clipped
    bool turned = false; // set along the text area's height, reading from bottom to top
};

// The label's lines at the largest size.
MeasuredLabel measureLabel(TextFitter& fitter, const std::vector<std::string>& lines);

// Text laid out at `size`, measured by its logical extents: the lines of a label that a
// layout sets, and the test page's numbers and the figures of its rulers.
MeasuredLabel layOutText(LabelFont& font, const std::string& text, double size);

// The ink of text that layOutText set, from its layout's origin: where its glyphs draw,
// which may reach past its logical extents.
Rect inkOf(const MeasuredLabel& text);

// The largest size up to the one measured at, at which the block fits `area`; clipped at
// `least` when it needs less.
TextFit fitText(const MeasuredLabel& text, const Rect& area, double least);
