/*
 * Loads the fonts of a comma-separated family list through Pango, and answers for a character
 * which of them draws it and whether it can be drawn as a bare glyph without a layout. The
 * constructor does not throw for a family that is not found; requireFont turns that into an error.
 * Both answers are kept in tables inside the LabelFont and filled on first use, which is why the
 * lookups take it non-const. A layout from layoutAt gets its text through setLayoutText, which
 * keeps Pango to the fonts of the list.
 */
#include "sheet/typesetting/label_font.hpp"

#include <strings.h>

#include <algorithm>

#include "sheet/base/lengths.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/typesetting/type_limits.hpp"

namespace {

// Metrics are taken at a large size, so that Pango's 1/1024 units lose nothing that shows.
constexpr double REFERENCE_SIZE = 100.0;
// Characters below this have a slot in the tables, indexed by code point; those from here on are
// never cached.
constexpr gunichar PLANE_END = 0x10000;
// Must differ from NO_FONT, which is itself an answer worth keeping, and from every font's index.
constexpr signed char NOT_LOOKED_UP = -2;

// With hinting off, advances grow in proportion to the size, so that one measurement at
// REFERENCE_SIZE serves every size. The caller destroys the options.
cairo_font_options_t* proportionalOptions() {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    return options;
}

PangoContext* proportionalContext(PangoFontMap* fonts, const cairo_font_options_t* options) {
    PangoContext* context = pango_font_map_create_context(fonts);
    pango_cairo_context_set_font_options(context, options);
    pango_cairo_context_set_resolution(context, POINTS_PER_INCH);
    // Rounded positions would break the same proportion inside layouts.
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

PangoFontDescription* descriptionOf(const std::string& family) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.c_str());
    // An absolute size is given in Pango units: 100 * 1024 = 102400.
    pango_font_description_set_absolute_size(description, REFERENCE_SIZE * PANGO_SCALE);
    return description;
}

std::string foundFamily(PangoFont* font) {
    if (font == nullptr) {
        return "";
    }
    PangoFontDescription* found = pango_font_describe(font);
    const char* family = pango_font_description_get_family(found);
    // The name belongs to the description, so it is copied before that is freed.
    std::string name = family != nullptr ? family : "";
    pango_font_description_free(found);
    return name;
}

bool isFixedPitch(PangoFont* font) {
    PangoFontFace* face = font != nullptr ? pango_font_get_face(font) : nullptr;
    PangoFontFamily* family = face != nullptr ? pango_font_face_get_family(face) : nullptr;
    return family != nullptr && pango_font_family_is_monospace(family);
}

// Characters that a layout would shape, join, reorder, or take from another font.
bool drawsOnItsOwn(gunichar character) {
    // Passing the script test is not enough: a digit (Common) goes on to the type test below,
    // while a Hebrew letter is turned away here.
    switch (g_unichar_get_script(character)) {
    case G_UNICODE_SCRIPT_COMMON:
    case G_UNICODE_SCRIPT_LATIN:
    case G_UNICODE_SCRIPT_GREEK:
    case G_UNICODE_SCRIPT_CYRILLIC:
        break;
    default:
        return false;
    }
    switch (g_unichar_type(character)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_UNASSIGNED:
    case G_UNICODE_PRIVATE_USE:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
        return false;
    default:
        // Fullwidth Latin letters such as U+FF21 pass both switches and are caught here as wide.
        return !g_unichar_iszerowidth(character) && !g_unichar_iswide(character);
    }
}

PlainGlyph lookUp(LabelFont& font, gunichar character) {
    PlainGlyph glyph;
    // Set before anything can fail, so that a failure is remembered too and the character is not
    // looked up again.
    glyph.lookup = GlyphLookup::needsLayout;
    if (!drawsOnItsOwn(character)) {
        return glyph;
    }
    // Needs a loaded font; lookUpPlainGlyph sees to that, as fixedPitch is true only with a font
    // and a face.
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font.font));
    // Six bytes are the most g_unichar_to_utf8 writes. It adds no closing zero, hence the length
    // passed on.
    char text[6];
    int length = g_unichar_to_utf8(character, text);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_status_t status = cairo_scaled_font_text_to_glyphs(scaled, 0, 0, text, length, &glyphs,
                                                             &count, nullptr, nullptr, nullptr);
    // Index 0 is the font's glyph for a missing character, and more than one glyph cannot be kept
    // as a single PlainGlyph.
    if (status == CAIRO_STATUS_SUCCESS && count == 1 && glyphs[0].index != 0) {
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(scaled, glyphs, 1, &extents);
        // The advance is stored per unit of size: 60 at size 100 becomes 0.6, which at size 8
        // gives 4.8.
        glyph = PlainGlyph{glyphs[0].index, extents.x_advance / REFERENCE_SIZE, GlyphLookup::plain};
    }
    cairo_glyph_free(glyphs);
    return glyph;
}

void measureLines(LabelFont& font) {
    PangoFontMetrics* metrics = pango_font_get_metrics(font.font, nullptr);
    double ascent = pango_font_metrics_get_ascent(metrics);
    double descent = pango_font_metrics_get_descent(metrics);
    pango_font_metrics_unref(metrics);
    font.ascent = ascent / PANGO_SCALE / REFERENCE_SIZE;
    // Also per unit of size: ascent and descent of 102400 units together give 102400 / 1024 / 100
    // = 1.0.
    font.lineHeight = (ascent + descent) / PANGO_SCALE / REFERENCE_SIZE;
}

// fontconfig's generic families stand for whichever font it has chosen for them.
bool isGenericFamily(const std::string& family) {
    for (const char* generic : {"sans-serif", "sans", "serif", "monospace", "mono"}) {
        if (strcasecmp(family.c_str(), generic) == 0) {
            return true;
        }
    }
    return false;
}

// The families of a list such as "DejaVu Sans Mono, DejaVu Sans", blanks around each
// dropped; an empty one stays, to be refused.
std::vector<std::string> familiesOf(const std::string& list) {
    std::vector<std::string> families;
    std::size_t start = 0;
    while (true) {
        // Without a further comma find returns npos, which min turns into the end of the list.
        // "A,,B" gives "A", "" and "B"; an empty list gives one empty name, so the result always
        // has a front.
        std::size_t end = std::min(list.find(',', start), list.size());
        std::string name = list.substr(start, end - start);
        name.erase(0, name.find_first_not_of(' '));
        // For a name of blanks only, the line above has removed everything; npos + 1 then wraps to
        // 0, and erasing from 0 is valid on an empty string.
        name.erase(name.find_last_not_of(' ') + 1);
        families.push_back(name);
        if (end == list.size()) {
            return families;
        }
        start = end + 1;
    }
}

// The caller owns the reference returned, which is null when nothing could be loaded.
PangoFont* loadFont(PangoFontMap* fonts, PangoContext* context, const std::string& family) {
    PangoFontDescription* description = descriptionOf(family);
    PangoFont* font = pango_font_map_load_font(fonts, context, description);
    pango_font_description_free(description);
    return font;
}

void requireFamily(const std::string& family, PangoFont* font, const std::string& option) {
    if (family.empty()) {
        throw SheetError{BAD_INPUT, option, "an empty family in the list"};
    }
    // A loaded font proves little, since fontconfig offers a substitute for a family it does not
    // know. The name of the font found is therefore compared with the one asked for.
    std::string found = foundFamily(font);
    if (strcasecmp(found.c_str(), family.c_str()) == 0 ||
        (!found.empty() && isGenericFamily(family))) {
        return;
    }
    std::string hint = strcasecmp(family.c_str(), DEFAULT_FONT) == 0
                           ? " (it comes with fonts-dejavu-core)"
                           : " (fc-list lists the fonts there are)";
    throw SheetError{BAD_INPUT, option, "no font '" + family + "' through fontconfig" + hint};
}

// Characters a layout draws as nothing, which no font needs a glyph for: format characters
// (joiners, marks of direction), variation selectors and the like.
bool drawsAsNothing(gunichar character) {
    return g_unichar_type(character) == G_UNICODE_FORMAT ||
           (character >= 0xFE00 && character <= 0xFE0F) ||
           (character >= 0xE0100 && character <= 0xE01EF) ||
           (character >= 0x180B && character <= 0x180D) || character == 0x034F;
}

int lookUpFontFor(const LabelFont& font, gunichar character) {
    // The list's order decides: the first font that has the character draws it, even when later
    // ones have it too.
    if (font.font != nullptr && pango_font_has_char(font.font, character)) {
        return FIRST_FONT;
    }
    for (std::size_t i = 0; i < font.later.size(); ++i) {
        PangoFont* laterFont = font.later[i].font;
        if (laterFont != nullptr && pango_font_has_char(laterFont, character)) {
            // Entry i of `later` is font i + 1; familyOf takes the 1 off again.
            return static_cast<int>(i) + 1;
        }
    }
    // Without this a label with an invisible joiner would be refused for a character that prints
    // nothing.
    return drawsAsNothing(character) ? FIRST_FONT : NO_FONT;
}

// Fallback is off, so that no font but the list's stands in; a run of characters that a
// later family draws is set in that family.
PangoAttrList* fontRuns(LabelFont& font, const std::string& text) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_fallback_new(FALSE));
    int runFont = FIRST_FONT;
    std::size_t runStart = 0;
    auto endRun = [&](std::size_t end) {
        // Runs of the first family need no attribute, as the layout's description already names
        // it.
        if (runFont > FIRST_FONT) {
            PangoAttribute* family = pango_attr_family_new(familyOf(font, runFont).c_str());
            // The range is in bytes, with the end left out: in "ab☃c", where only the snowman
            // needs a later font, it is 2 to 5.
            family->start_index = static_cast<guint>(runStart);
            family->end_index = static_cast<guint>(end);
            pango_attr_list_insert(attributes, family);
        }
    };
    for (const char* at = text.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
        // An answer below FIRST_FONT is raised to it, so that familyOf never gets an index without
        // a family.
        int drawing = std::max(fontFor(font, g_utf8_get_char(at)), FIRST_FONT);
        if (drawing != runFont) {
            auto here = static_cast<std::size_t>(at - text.c_str());
            endRun(here);
            runFont = drawing;
            runStart = here;
        }
    }
    // The last run has no change of font after it to end it.
    endRun(text.size());
    return attributes;
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here:
// `description` reads `family` and must be declared after it. The context waits for the body,
// since it needs both the font map and the options.
LabelFont::LabelFont(const std::string& families)
    : family(familiesOf(families).front()), fonts(pango_cairo_font_map_get_default()),
      context(nullptr), description(descriptionOf(family)), font(nullptr), face(nullptr),
      options(proportionalOptions()) {
    context = proportionalContext(fonts, options);
    font = pango_font_map_load_font(fonts, context, description);
    std::vector<std::string> listed = familiesOf(families);
    for (auto name = listed.begin() + 1; name != listed.end(); ++name) {
        later.push_back(LaterFont{*name, loadFont(fonts, context, *name)});
    }
    // Must come after the later fonts are loaded, as any font of the list may supply a character.
    drawsAscii = true;
    for (gunichar character = ' '; character < 0x7F; ++character) {
        drawsAscii = drawsAscii && lookUpFontFor(*this, character) != NO_FONT;
    }
    if (font == nullptr) {
        // Leaves the face null and the metrics unmeasured; requireFont reports the missing family.
        return;
    }
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    // The scaled font only lends its face, so a reference of our own is taken, which the
    // destructor gives back.
    face = scaled != nullptr ? cairo_font_face_reference(cairo_scaled_font_get_font_face(scaled))
                             : nullptr;
    fixedPitch = isFixedPitch(font) && face != nullptr;
    measureLines(*this);
}

// The default font map belongs to Pango and is not released here. The null checks cover families
// that did not load.
LabelFont::~LabelFont() {
    for (LaterFont& laterFont : later) {
        if (laterFont.font != nullptr) {
            g_object_unref(laterFont.font);
        }
    }
    if (face != nullptr) {
        cairo_font_face_destroy(face);
    }
    if (font != nullptr) {
        g_object_unref(font);
    }
    cairo_font_options_destroy(options);
    pango_font_description_free(description);
    g_object_unref(context);
}

int fontFor(LabelFont& font, gunichar character) {
    if (character >= PLANE_END) {
        return lookUpFontFor(font, character);
    }
    if (font.drawnBy.empty()) {
        font.drawnBy.resize(PLANE_END, NOT_LOOKED_UP);
    }
    // A reference into the table, so the assignment below fills the slot for the next call.
    signed char& drawing = font.drawnBy[character];
    if (drawing == NOT_LOOKED_UP) {
        drawing = static_cast<signed char>(lookUpFontFor(font, character));
    }
    return drawing;
}

// Takes an index that fontFor gave for a drawable character; NO_FONT has no family.
const std::string& familyOf(const LabelFont& font, int index) {
    return index == FIRST_FONT ? font.family : font.later[index - 1].family;
}

// The attributes hold byte offsets into this very text, so the two are always set together.
void setLayoutText(LabelFont& font, PangoLayout* layout, const std::string& text) {
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoAttrList* attributes = fontRuns(font, text);
    pango_layout_set_attributes(layout, attributes);
    // The layout keeps its own reference to the list.
    pango_attr_list_unref(attributes);
}

void requireFont(const LabelFont& font, const std::string& option) {
    requireFamily(font.family, font.font, option);
    for (const LaterFont& laterFont : font.later) {
        requireFamily(laterFont.family, laterFont.font, option);
    }
}

// Null means that the character has to go through a layout, as everything does when the first font
// is not fixed-pitch. The pointer leads into the table inside `font` and is valid only as long as
// that table.
const PlainGlyph* lookUpPlainGlyph(LabelFont& font, gunichar character) {
    if (!font.fixedPitch || character >= PLANE_END) {
        return nullptr;
    }
    if (font.plain.empty()) {
        font.plain.resize(PLANE_END);
    }
    PlainGlyph& glyph = font.plain[character];
    if (glyph.lookup == GlyphLookup::notYet) {
        glyph = lookUp(font, character);
    }
    return glyph.lookup == GlyphLookup::plain ? &glyph : nullptr;
}

// The caller owns the layout and must unref it.
PangoLayout* layoutAt(LabelFont& font, double size) {
    PangoLayout* layout = pango_layout_new(font.context);
    // A copy is resized, because the font's own description has to stay at REFERENCE_SIZE.
    PangoFontDescription* description = pango_font_description_copy(font.description);
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    return layout;
}
