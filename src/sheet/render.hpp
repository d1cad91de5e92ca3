#pragma once
// Pages of labels drawn into a PDF or PostScript stream: the text of each label in DejaVu
// Sans Mono at the largest size that fits, clipped where even the smallest does not.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "sheet/output_file.hpp"
#include "sheet/sheet_geometry.hpp"

constexpr double SMALLEST_FONT_SIZE = 6.0;
constexpr const char* LABEL_FONT = "DejaVu Sans Mono";

enum class PageFormat { pdf, postscript };

struct DocumentChoice {
    PageFormat format = PageFormat::pdf;
    double maxFontSize = 10.0;
    bool outline = false;
    std::string title;
};

// The size a label's text is set at; clipped when even the smallest size is too big.
struct TextFit {
    double fontSize;
    bool clipped;
};

struct Document {
    Document(OutputFile& output, const SheetGeometry& sheet, const DocumentChoice& choice);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    OutputFile& output;
    SheetGeometry sheet;
    DocumentChoice choice;
    cairo_surface_t* surface;
    cairo_t* cairo;
    PangoLayout* layout;
    PangoFontDescription* font;
};

// Throws a SheetError (status 1) when fontconfig does not have the label font.
void requireLabelFont();

// The size at which every line fits the label's text area at once.
TextFit fitText(Document& document, const std::vector<std::string>& lines);

// Draws one label's text (and its outline when asked for) into the label's rectangle.
void drawLabel(Document& document, const std::vector<std::string>& lines, const TextFit& fit,
               const Rect& label);

// Ends the page being drawn; the next drawing starts a new one.
void endPage(Document& document);

// Writes the end of the document. Throws a SheetError (status 2) when the drawing library
// failed or the output refused bytes, at this or any earlier step.
void finishDocument(Document& document);

// Throws the SheetError of finishDocument when something has already failed.
void checkDocument(const Document& document);
