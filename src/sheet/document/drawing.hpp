#pragma once
// Pages of labels drawn into a PDF or PostScript stream: the text of each label at the size
// its fit gave, inside the label's text area.

#include <cairo.h>

#include <string>
#include <vector>

#include "sheet/document/layout.hpp"
#include "sheet/templates/sheet_geometry.hpp"
#include "sheet/typesetting/text_fit.hpp"

enum class PageFormat { pdf, postscript };

struct DocumentChoice {
    PageFormat format = PageFormat::pdf;
    bool outline = false;
    std::string title;
};

// Where the document's bytes go, and the first error (an errno) in writing them there.
struct DocumentSink {
    cairo_write_func_t write;
    void* closure;
    const int* error;
    std::string name;         // for messages
    std::string writeFailure; // what a failed write there means, e.g. "cannot be written"
};

struct Document {
    Document(const DocumentSink& sink, const SheetGeometry& sheet, const DocumentChoice& choice);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    DocumentSink sink;
    SheetGeometry sheet;
    DocumentChoice choice;
    cairo_surface_t* surface;
    cairo_t* cairo;
    // The system's reason (an errno) when the drawing library failed to write a file of its
    // own: PostScript's pages wait in one until the end.
    int libraryError = 0;
    // Plain glyphs wait to go out together, one drawing call for all of a size on a page.
    const LabelFont* waitingFont = nullptr;
    double waitingSize = 0;
    std::vector<cairo_glyph_t> glyphs;
};

// Draws the measured text, set as `fit` says, into the label's text area (and the label's
// outline when asked for), stretched by the printer's scale of `choice`.
void drawLabel(Document& document, const MeasuredLabel& text, const TextFit& fit, const Rect& label,
               const LayoutChoice& choice);

// Draws laid-out text with its layout's origin at (x, y); its block starts `left` and `top`
// from there.
void drawLayoutAt(Document& document, const MeasuredLabel& text, double x, double y);

// The outline of a label: its rectangle with the sheet's rounded corners and its cuts, or
// its circle, oval or disc with its hole.
void drawOutline(Document& document, const Rect& label);

// Ends the page being drawn; the next drawing starts a new one.
void endPage(Document& document);

// Writes the end of the document. Throws a SheetError (status 2) when the drawing library
// failed or the output refused bytes, at this or any earlier step.
void finishDocument(Document& document);

// Throws the SheetError of finishDocument when something has already failed.
void checkDocument(const Document& document);
