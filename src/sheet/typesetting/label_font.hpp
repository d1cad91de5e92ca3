#pragma once
// The fonts the labels are set in, found through fontconfig: the first family of the list,
// with what the fit needs to know of it (its line height and baseline, whether it is
// fixed-pitch, and for a fixed-pitch font the glyph and advance of each character it draws on
// its own, so that a label of such characters is measured by adding advances, without a text
// layout), and the later families, which draw in order what the first lacks. No other font
// ever stands in for a character.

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

// A later family of the list and its font, for the characters the ones before it lack.
struct LaterFont {
    std::string family;
    PangoFont* font; // owned
};

// Which font of the list draws a character: FIRST_FONT, an index past it into `later`, or
// NO_FONT.
constexpr int NO_FONT = -1;
constexpr int FIRST_FONT = 0;

struct LabelFont {
    // `families`: one family, or several separated by commas.
    explicit LabelFont(const std::string& families);
    ~LabelFont();
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;

    std::string family;    // the first of the list
    PangoFontMap* fonts;   // not owned: fontconfig's, for the life of the process
    PangoContext* context; // sizes scale in proportion: unhinted, unrounded, 72 per inch
    PangoFontDescription* description;
    PangoFont* font;         // at a large size, so that its metrics lose nothing to units
    cairo_font_face_t* face; // the same font for drawing glyphs directly
    cairo_font_options_t* options;
    bool fixedPitch = false;
    double lineHeight = 0;         // per point of size
    double ascent = 0;             // from a line's top to its baseline, per point of size
    std::vector<PlainGlyph> plain; // by code point, the Basic Multilingual Plane
    std::vector<LaterFont> later;
    std::vector<signed char> drawnBy; // fontFor's answers by code point, once looked up
    bool drawsAscii = false;          // a font of the list has every printable ASCII character
};

// Throws a SheetError (status 1) naming `option` when fontconfig has no font of a family of the
// list (it would silently hand out another in its stead). A generic family (monospace, sans,
// serif) takes the font fontconfig has for it.
void requireFont(const LabelFont& font, const std::string& option);

// The character's glyph when the font is fixed-pitch and draws it plainly; else nullptr.
// Looks the character up in the font the first time it is asked for.
const PlainGlyph* lookUpPlainGlyph(LabelFont& font, gunichar character);

// The same, with a character already found plain (nearly every one of a label, twice: in
// the check pass and on the page) answered without a call.
inline const PlainGlyph* plainGlyph(LabelFont& font, gunichar character) {
    if (character < font.plain.size() && font.plain[character].lookup == GlyphLookup::plain) {
        return &font.plain[character];
    }
    return lookUpPlainGlyph(font, character);
}

// A new text layout in the font at `size` points; the caller frees it (g_object_unref).
PangoLayout* layoutAt(LabelFont& font, double size);

// The font of the list that draws `character`: the first that has it (FIRST_FONT, or 1 + its
// index in `later`), or NO_FONT. A character that is drawn as nothing (a joiner, a variation
// selector) needs no glyph and counts as the first font's.
int fontFor(LabelFont& font, gunichar character);

// The family of fontFor's answer.
const std::string& familyOf(const LabelFont& font, int index);

// Puts `text` in a layout of layoutAt, each character in the font of the list that has it.
void setLayoutText(LabelFont& font, PangoLayout* layout, const std::string& text);
