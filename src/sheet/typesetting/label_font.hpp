#pragma once
// The font the labels are set in, found through fontconfig, with what the fit needs to know
// of it: its line height and baseline, whether it is fixed-pitch, and for a fixed-pitch font
// the glyph and advance of each character it draws on its own (so that a label of such
// characters is measured by adding advances, without a text layout). No other font ever
// stands in for a character it lacks.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

// What the font was found to do with a character, once looked up.
enum class GlyphLookup : unsigned char { notYet, plain, needsLayout };

// A character the fixed-pitch font draws as one glyph of its own, with no shaping.
struct PlainGlyph {
    unsigned long index = 0;
    double advance = 0; // per point of size
    GlyphLookup lookup = GlyphLookup::notYet;
};

// Whether the font draws a character.
constexpr int NO_FONT = -1;
constexpr int FIRST_FONT = 0;

struct LabelFont {
    explicit LabelFont(const std::string& family);
    ~LabelFont();
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;

    std::string family;
    PangoFontMap* fonts;   // not owned: fontconfig's, for the life of the process
    PangoContext* context; // sizes scale in proportion: unhinted, unrounded, 72 per inch
    PangoFontDescription* description;
    PangoFont* font;         // at a large size, so that its metrics lose nothing to units
    cairo_font_face_t* face; // the same font for drawing glyphs directly
    cairo_font_options_t* options;
    bool fixedPitch = false;
    double lineHeight = 0;            // per point of size
    double ascent = 0;                // from a line's top to its baseline, per point of size
    std::vector<PlainGlyph> plain;    // by code point, the Basic Multilingual Plane
    std::vector<signed char> drawnBy; // fontFor's answers by code point, once looked up
};

// Throws a SheetError (status 1) naming `option` when fontconfig has no font of that family
// (it would silently hand out another in its stead). A generic family (monospace, sans,
// serif) takes the font fontconfig has for it.
void requireFont(const LabelFont& font, const std::string& option);

// The character's glyph when the font is fixed-pitch and draws it plainly; else nullptr.
const PlainGlyph* plainGlyph(LabelFont& font, gunichar character);

// A new text layout in the font at `size` points; the caller frees it (g_object_unref).
PangoLayout* layoutAt(LabelFont& font, double size);

// FIRST_FONT when the font has `character`, else NO_FONT. A character that is drawn as
// nothing (a joiner, a variation selector) needs no glyph and counts as the font's.
int fontFor(LabelFont& font, gunichar character);

// Puts `text` in a layout of layoutAt, with no other font standing in for the font's.
void setLayoutText(LabelFont& font, PangoLayout* layout, const std::string& text);
