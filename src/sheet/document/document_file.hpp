#pragma once
// The document drawn into the output file, as PDF or PostScript, as it is drawn: no later
// step reads it back (PostScript's pages wait only in the drawing library's own file).

#include "sheet/document/drawing.hpp"
#include "sheet/output/output_file.hpp"

// Where the drawing's bytes go: queued for the output, its first failure kept there.
DocumentSink sinkInto(OutputFile& output);

// Draws the document by `draw` into `output`, which is then finished by its owner.
template <typename Draw>
void writeDocument(OutputFile& output, const SheetGeometry& sheet, const DocumentChoice& choice,
                   Draw draw) {
    Document document(sinkInto(output), sheet, choice);
    draw(document);
    finishDocument(document);
}
