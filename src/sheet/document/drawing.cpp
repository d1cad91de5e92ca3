#include "sheet/document/drawing.hpp"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "sheet/base/sheet_error.hpp"
#include "sheet/document/layout.hpp"
#include "sheet/typesetting/turning.hpp"

namespace {

constexpr double OUTLINE_WIDTH = 0.5;
// What a double's rounding may add to a block measured to fit exactly.
constexpr double ROUNDING = 1e-6;
// The longest comment PostScript's structuring conventions allow, "%%Title: " included.
constexpr std::size_t LONGEST_DSC_COMMENT = 255;

// Cut at a character's start, so that what is left stays UTF-8.
std::string cutToBytes(const std::string& text, std::size_t most) {
    if (text.size() <= most) {
        return text;
    }
    const char* start = text.c_str();
    const char* end = g_utf8_find_prev_char(start, start + most + 1);
    return std::string(start, end != nullptr ? end : start);
}

cairo_surface_t* createSurface(const DocumentSink& sink, const SheetGeometry& sheet,
                               const DocumentChoice& choice) {
    if (choice.format == PageFormat::postscript) {
        cairo_surface_t* surface = cairo_ps_surface_create_for_stream(
            sink.write, sink.closure, sheet.pageWidth, sheet.pageHeight);
        std::string title = "%%Title: " + choice.title;
        cairo_ps_surface_dsc_comment(surface, cutToBytes(title, LONGEST_DSC_COMMENT).c_str());
        return surface;
    }
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        sink.write, sink.closure, sheet.pageWidth, sheet.pageHeight);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, choice.title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "tagsmith-sheet");
    return surface;
}

void traceRoundedRect(cairo_t* cairo, const Rect& box, double radius) {
    double r = std::min({radius, box.width / 2, box.height / 2});
    double right = box.x + box.width;
    double bottom = box.y + box.height;
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, right - r, box.y + r, r, -M_PI / 2, 0);
    cairo_arc(cairo, right - r, bottom - r, r, 0, M_PI / 2);
    cairo_arc(cairo, box.x + r, bottom - r, r, M_PI / 2, M_PI);
    cairo_arc(cairo, box.x + r, box.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo);
}

// The top of the block: centred top to bottom, or from the top when it is taller.
double blockTop(const Rect& area, double height) {
    return area.y + std::max(0.0, (area.height - height) / 2);
}

void drawWaitingGlyphs(Document& document) {
    if (document.glyphs.empty()) {
        return;
    }
    cairo_t* cairo = document.cairo;
    cairo_set_font_face(cairo, document.waitingFont->face);
    cairo_set_font_size(cairo, document.waitingSize);
    cairo_set_font_options(cairo, document.waitingFont->options);
    cairo_show_glyphs(cairo, document.glyphs.data(), static_cast<int>(document.glyphs.size()));
    document.glyphs.clear();
}

// The measured glyphs placed by their advances. What lies past the text area is left out: a
// clipped label comes here cut to it, so this only guards against a rounding.
void addPlainGlyphs(Document& document, const MeasuredLabel& text, double size, const Rect& area,
                    double top) {
    if (document.waitingFont != text.font || document.waitingSize != size) {
        drawWaitingGlyphs(document);
        document.waitingFont = text.font;
        document.waitingSize = size;
    }
    double lineHeight = text.font->lineHeight * size;
    double right = area.x + area.width + ROUNDING;
    double bottom = area.y + area.height + ROUNDING;
    std::size_t start = 0;
    for (std::size_t row = 0; row < text.lineEnds.size(); ++row) {
        double lineTop = top + static_cast<double>(row) * lineHeight;
        if (lineTop + lineHeight > bottom) {
            break;
        }
        double baseline = lineTop + text.font->ascent * size;
        double x = area.x;
        for (std::size_t at = start; at < text.lineEnds[row]; ++at) {
            const PlainGlyph& glyph = *text.glyphs[at];
            double next = x + glyph.advance * size;
            if (next > right) {
                break;
            }
            document.glyphs.push_back(cairo_glyph_t{glyph.index, x, baseline});
            x = next;
        }
        start = text.lineEnds[row];
    }
}

// The layout as measured, scaled as a whole: its glyphs keep their measured places.
void drawLayout(Document& document, const MeasuredLabel& text, double scale, const Rect& area,
                double top) {
    cairo_t* cairo = document.cairo;
    cairo_save(cairo);
    cairo_translate(cairo, area.x, top);
    cairo_scale(cairo, scale, scale);
    drawLayoutAt(document, text, -text.left, -text.top);
    cairo_restore(cairo);
}

// cairo names a failed write of its own files with no reason; the reason is the errno of
// that write, left by the call that wrote (errno cleared before it).
void noteLibraryError(Document& document) {
    if (document.libraryError == 0 && errno != 0 &&
        cairo_surface_status(document.surface) == CAIRO_STATUS_WRITE_ERROR) {
        document.libraryError = errno;
    }
}

[[noreturn]] void failDocument(const Document& document, const std::string& what) {
    throw SheetError{OUTPUT_FAILED, document.sink.name, document.sink.writeFailure + ": " + what};
}

} // namespace

Document::Document(const DocumentSink& sink, const SheetGeometry& sheet,
                   const DocumentChoice& choice)
    : sink(sink), sheet(sheet), choice(choice), surface(createSurface(sink, sheet, choice)),
      cairo(cairo_create(surface)) {}

Document::~Document() {
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}

namespace {

// How far a card-shaped disc's box may come inside its circle and still be taken as round.
constexpr double CLIP_TOLERANCE = 0.01;

// Enters the label's own points, stretched with the label so that a scaled sheet's circles
// are drawn as placed; returns the page's matrix, for an even line where they are stroked.
cairo_matrix_t enterLabel(cairo_t* cairo, const Rect& label, const LabelOutline& outline) {
    cairo_matrix_t page;
    cairo_get_matrix(cairo, &page);
    cairo_translate(cairo, label.x, label.y);
    cairo_scale(cairo, label.width / outline.width, label.height / outline.height);
    return page;
}

void traceCircle(cairo_t* cairo, double centreX, double centreY, double radius) {
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, centreX, centreY, radius, 0, 2 * M_PI);
}

void strokeIn(cairo_t* cairo, const cairo_matrix_t& page) {
    cairo_matrix_t own;
    cairo_get_matrix(cairo, &own);
    cairo_set_matrix(cairo, &page);
    cairo_stroke(cairo);
    cairo_set_matrix(cairo, &own);
}

void strokeOval(cairo_t* cairo, const Rect& label, const LabelOutline& outline) {
    cairo_matrix_t page = enterLabel(cairo, label, outline);
    cairo_translate(cairo, outline.width / 2, outline.height / 2);
    cairo_scale(cairo, outline.width / 2, outline.height / 2);
    traceCircle(cairo, 0, 0, 1);
    cairo_set_matrix(cairo, &page);
    cairo_stroke(cairo);
}

// A card-shaped disc's edge is its circle inside the card and the card's edge inside the
// circle.
void strokeDisc(cairo_t* cairo, const Rect& label, const LabelOutline& outline) {
    cairo_matrix_t page = enterLabel(cairo, label, outline);
    double centreX = outline.width / 2;
    double centreY = outline.height / 2;
    double across = 2 * outline.radius - CLIP_TOLERANCE;
    if (outline.width < across || outline.height < across) {
        cairo_save(cairo);
        cairo_rectangle(cairo, 0, 0, outline.width, outline.height);
        cairo_clip(cairo);
        traceCircle(cairo, centreX, centreY, outline.radius);
        strokeIn(cairo, page);
        cairo_restore(cairo);
        cairo_save(cairo);
        traceCircle(cairo, centreX, centreY, outline.radius);
        cairo_clip(cairo);
        cairo_rectangle(cairo, 0, 0, outline.width, outline.height);
        strokeIn(cairo, page);
        cairo_restore(cairo);
    } else {
        traceCircle(cairo, centreX, centreY, outline.radius);
    }
    traceCircle(cairo, centreX, centreY, outline.holeRadius);
    strokeIn(cairo, page);
    cairo_set_matrix(cairo, &page);
}

void traceCuts(cairo_t* cairo, const Rect& label, const LabelOutline& outline) {
    cairo_matrix_t page = enterLabel(cairo, label, outline);
    for (const CutLine& line : outline.cuts) {
        cairo_move_to(cairo, line.x1, line.y1);
        cairo_line_to(cairo, line.x2, line.y2);
    }
    cairo_set_matrix(cairo, &page);
}

void traceHoles(cairo_t* cairo, const Rect& label, const LabelOutline& outline) {
    cairo_matrix_t page = enterLabel(cairo, label, outline);
    for (const MarkedCircle& hole : outline.holes) {
        traceCircle(cairo, hole.x, hole.y, hole.radius);
    }
    cairo_set_matrix(cairo, &page);
}

} // namespace

void drawOutline(Document& document, const Rect& label) {
    cairo_t* cairo = document.cairo;
    const LabelOutline& outline = document.sheet.outline;
    cairo_save(cairo);
    cairo_set_line_width(cairo, OUTLINE_WIDTH);
    if (outline.shape == LabelShape::disc) {
        strokeDisc(cairo, label, outline);
    } else if (outline.shape == LabelShape::rectangle) {
        traceRoundedRect(cairo, label, document.sheet.cornerRadius);
        traceCuts(cairo, label, outline);
        traceHoles(cairo, label, outline);
        cairo_stroke(cairo);
    } else {
        strokeOval(cairo, label, outline);
    }
    cairo_restore(cairo);
}

namespace {

void drawTextIn(Document& document, const MeasuredLabel& text, const TextFit& fit,
                const Rect& area) {
    double scale = fit.fontSize / text.size;
    double top = blockTop(area, text.height * scale);
    if (text.layout) {
        drawLayout(document, text, scale, area, top);
    } else {
        addPlainGlyphs(document, text, fit.fontSize, area, top);
    }
}

// Stretched by the printer's scale from the area's top-left corner, the text keeps the size
// it was fitted at before the scale; turned a quarter to the left about the area's
// bottom-left corner, it reads from bottom to top. Its glyphs are drawn before the change is
// undone.
void drawTransformedTextIn(Document& document, const MeasuredLabel& text, const TextFit& fit,
                           const Rect& area, const LayoutChoice& choice) {
    drawWaitingGlyphs(document);
    cairo_t* cairo = document.cairo;
    cairo_save(cairo);
    cairo_translate(cairo, area.x, area.y);
    cairo_scale(cairo, choice.scaleX, choice.scaleY);
    Rect unscaled{0, 0, area.width / choice.scaleX, area.height / choice.scaleY};
    if (fit.turned) {
        cairo_translate(cairo, 0, unscaled.height);
        cairo_rotate(cairo, -M_PI / 2);
        unscaled = turnedArea(unscaled);
    }
    drawTextIn(document, text, fit, unscaled);
    drawWaitingGlyphs(document);
    cairo_restore(cairo);
}

} // namespace

void drawLabel(Document& document, const MeasuredLabel& text, const TextFit& fit, const Rect& label,
               const LayoutChoice& choice) {
    if (document.choice.outline) {
        drawOutline(document, label);
    }
    Rect area = textArea(document.sheet, label);
    if (fit.turned || choice.scaleX != 1 || choice.scaleY != 1) {
        drawTransformedTextIn(document, text, fit, area, choice);
    } else {
        drawTextIn(document, text, fit, area);
    }
}

void drawLayoutAt(Document& document, const MeasuredLabel& text, double x, double y) {
    cairo_move_to(document.cairo, x, y);
    pango_cairo_show_layout(document.cairo, text.layout.get());
}

void endPage(Document& document) {
    drawWaitingGlyphs(document);
    errno = 0;
    cairo_show_page(document.cairo);
    noteLibraryError(document);
}

void checkDocument(const Document& document) {
    if (*document.sink.error != 0) {
        failDocument(document, std::strerror(*document.sink.error));
    }
    cairo_status_t status = cairo_status(document.cairo);
    if (status == CAIRO_STATUS_SUCCESS) {
        status = cairo_surface_status(document.surface);
    }
    if (status == CAIRO_STATUS_WRITE_ERROR && document.libraryError != 0) {
        failDocument(document, std::strerror(document.libraryError));
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        failDocument(document, cairo_status_to_string(status));
    }
}

void finishDocument(Document& document) {
    errno = 0;
    cairo_surface_finish(document.surface);
    noteLibraryError(document);
    checkDocument(document);
}
