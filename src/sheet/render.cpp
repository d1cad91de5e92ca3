/*
 * Draws label text and outlines through cairo and Pango, with the bytes passed to an OutputFile by
 * a stream callback. A Document owns the surface, context, layout and font that the steps share;
 * fitText and drawLabel both overwrite the layout's text and size. drawLabel needs the TextFit
 * that fitText works out, endPage closes each page and finishDocument comes last. Failed writes
 * and drawing errors stay recorded in the output or in cairo until checkDocument raises them as a
 * SheetError.
 */
#include "sheet/render.hpp"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "sheet/layout.hpp"
#include "sheet/lengths.hpp"
#include "sheet/sheet_error.hpp"

namespace {

constexpr double OUTLINE_WIDTH = 0.5;

// cairo calls this with each run of bytes. A failed write returns an error status, which cairo
// keeps, while output->error holds the reason that checkDocument reports.
cairo_status_t writeToOutput(void* closure, const unsigned char* bytes, unsigned int count) {
    auto* output = static_cast<OutputFile*>(closure);
    writeOutput(*output, bytes, count);
    return output->error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_surface_t* createSurface(OutputFile& output, const SheetGeometry& sheet,
                               const DocumentChoice& choice) {
    if (choice.format == PageFormat::postscript) {
        cairo_surface_t* surface = cairo_ps_surface_create_for_stream(
            writeToOutput, &output, sheet.pageWidth, sheet.pageHeight);
        cairo_ps_surface_dsc_comment(surface, ("%%Title: " + choice.title).c_str());
        return surface;
    }
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        writeToOutput, &output, sheet.pageWidth, sheet.pageHeight);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, choice.title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "tagsmith-sheet");
    return surface;
}

// Sizes must scale in proportion for the fit to hold at every size: no hinting of metrics,
// and one unit of the page is one point.
PangoLayout* createLayout(cairo_t* cairo) {
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    PangoContext* context = pango_layout_get_context(layout);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, POINTS_PER_INCH);
    // The layout was made before the context's options and resolution changed, so it has to be
    // told to drop what it derived from the old ones.
    pango_layout_context_changed(layout);
    return layout;
}

// Newlines go between lines only: one after the last would add an empty line to the height that
// fitText measures.
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i == 0 ? "" : "\n") + lines[i];
    }
    return text;
}

void setText(Document& document, const std::vector<std::string>& lines, double fontSize) {
    // Pango counts in 1/1024 of a unit, so 10 points becomes 10240.
    pango_font_description_set_absolute_size(document.font, fontSize * PANGO_SCALE);
    pango_layout_set_font_description(document.layout, document.font);
    std::string text = joinedLines(lines);
    pango_layout_set_text(document.layout, text.data(), static_cast<int>(text.size()));
}

PangoRectangle logicalExtent(PangoLayout* layout) {
    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    return logical;
}

void traceRoundedRect(cairo_t* cairo, const Rect& box, double radius) {
    // A radius past half the shorter side would make the corners cross: a 10 by 4 box asked for 3
    // gets 2.
    double r = std::min({radius, box.width / 2, box.height / 2});
    double right = box.x + box.width;
    double bottom = box.y + box.height;
    cairo_new_sub_path(cairo);
    // Angles run clockwise because y grows downwards; cairo joins each arc to the one before with
    // a straight line, which draws the sides.
    cairo_arc(cairo, right - r, box.y + r, r, -M_PI / 2, 0);
    cairo_arc(cairo, right - r, bottom - r, r, 0, M_PI / 2);
    cairo_arc(cairo, box.x + r, bottom - r, r, M_PI / 2, M_PI);
    cairo_arc(cairo, box.x + r, box.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo);
}

void drawOutline(Document& document, const Rect& label) {
    cairo_save(document.cairo);
    cairo_set_line_width(document.cairo, OUTLINE_WIDTH);
    traceRoundedRect(document.cairo, label, document.sheet.cornerRadius);
    cairo_stroke(document.cairo);
    cairo_restore(document.cairo);
}

[[noreturn]] void failDocument(const Document& document, const std::string& what) {
    throw SheetError{OUTPUT_FAILED, document.output.name, "cannot be written: " + what};
}

} // namespace

// Members are built in the order the struct declares them: cairo needs surface, and layout needs
// cairo. A failed cairo creation gives an object in an error state, not null, so it shows up in
// checkDocument.
Document::Document(OutputFile& output, const SheetGeometry& sheet, const DocumentChoice& choice)
    : output(output), sheet(sheet), choice(choice), surface(createSurface(output, sheet, choice)),
      cairo(cairo_create(surface)), layout(createLayout(cairo)),
      font(pango_font_description_from_string(LABEL_FONT)) {}

// Destroying an unfinished surface still writes the end of the document, without reporting a
// failure. So finishDocument has to run first, and the OutputFile must outlive the Document.
Document::~Document() {
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
}

// fontconfig hands out some other font when the one asked for is missing; the labels are
// measured for this one, so that would go unnoticed.
void requireLabelFont() {
    PangoFontMap* fonts = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(fonts);
    PangoFontDescription* wanted = pango_font_description_from_string(LABEL_FONT);
    PangoFont* font = pango_context_load_font(context, wanted);
    std::string family;
    if (font != nullptr) {
        PangoFontDescription* found = pango_font_describe(font);
        // Copied, because the name belongs to found and goes with it. When no font loads, family
        // stays empty and fails the comparison below.
        family = pango_font_description_get_family(found);
        pango_font_description_free(found);
        g_object_unref(font);
    }
    pango_font_description_free(wanted);
    g_object_unref(context);
    if (strcasecmp(family.c_str(), LABEL_FONT) != 0) {
        throw SheetError{BAD_INPUT, LABEL_FONT,
                         "font not found through fontconfig (it comes with fonts-dejavu-core)"};
    }
}

TextFit fitText(Document& document, const std::vector<std::string>& lines) {
    double largest = document.choice.maxFontSize;
    setText(document, lines, largest);
    PangoRectangle extent = logicalExtent(document.layout);
    // The first label stands for all of them, so the sheet must have at least one.
    Rect area = textArea(document.sheet, document.sheet.labels.front());
    double width = static_cast<double>(extent.width) / PANGO_SCALE;
    double height = static_cast<double>(extent.height) / PANGO_SCALE;
    double scale = 1.0;
    // Empty text has no width to divide by. The scale starts at 1, so text is shrunk but never
    // enlarged.
    if (width > 0) {
        scale = std::min(scale, area.width / width);
    }
    if (height > 0) {
        scale = std::min(scale, area.height / height);
    }
    // A hundredth of a point less, so that rounding never takes a line past the edge.
    double size = std::floor(largest * scale * 100 - 1) / 100;
    // Text 200 points wide at size 10 in an area 180 wide scales by 0.9 and gets 8.99. A scale of
    // 0.55 gives 5.49, which is raised to 6 and marked clipped.
    if (size < SMALLEST_FONT_SIZE) {
        return TextFit{SMALLEST_FONT_SIZE, true};
    }
    return TextFit{std::min(size, largest), false};
}

void drawLabel(Document& document, const std::vector<std::string>& lines, const TextFit& fit,
               const Rect& label) {
    cairo_t* cairo = document.cairo;
    if (document.choice.outline) {
        drawOutline(document, label);
    }
    setText(document, lines, fit.fontSize);
    PangoRectangle extent = logicalExtent(document.layout);
    Rect area = textArea(document.sheet, label);
    double height = static_cast<double>(extent.height) / PANGO_SCALE;
    // Centred top to bottom when it fits; from the top when it is clipped.
    double top = fit.clipped ? area.y : area.y + (area.height - height) / 2;
    cairo_save(cairo);
    // The clip is the whole label, not its text area: oversized text may run into the margin but
    // not into the next label.
    if (fit.clipped) {
        cairo_rectangle(cairo, label.x, label.y, label.width, label.height);
        cairo_clip(cairo);
    }
    // Has to follow the clip, which clears the path and its current point. Subtracting the
    // extent's own offset puts the corner of the logical box exactly at the chosen spot.
    cairo_move_to(cairo, area.x - static_cast<double>(extent.x) / PANGO_SCALE,
                  top - static_cast<double>(extent.y) / PANGO_SCALE);
    pango_cairo_show_layout(cairo, document.layout);
    cairo_restore(cairo);
}

void endPage(Document& document) {
    cairo_show_page(document.cairo);
}

void checkDocument(const Document& document) {
    // The output's own error comes first, since cairo would only call it a write error.
    if (document.output.error != 0) {
        failDocument(document, std::strerror(document.output.error));
    }
    cairo_status_t status = cairo_status(document.cairo);
    if (status == CAIRO_STATUS_SUCCESS) {
        status = cairo_surface_status(document.surface);
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        failDocument(document, cairo_status_to_string(status));
    }
}

void finishDocument(Document& document) {
    // Finishing writes out the remaining bytes, so a check made earlier could miss a failure;
    // nothing can be drawn afterwards.
    cairo_surface_finish(document.surface);
    checkDocument(document);
}
