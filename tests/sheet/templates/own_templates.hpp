#pragma once
// A template file of one's own whose sheets are each a case of the database's rules: a
// sheet as it should be and one with a margin of its own; sheets whose labels leave the
// paper, overlap or repeat a layout; a same-as chain three deep and one that loops; a part
// that two brands share and one that only one brand has.

#include <string>

#include "sheet_run.hpp"
#include "support/temp_dir.hpp"

// Every sheet on A4, its labels 50 x 30 mm, described as "Test": Own Good (2 x 2, the
// first at 10 mm, 10 mm, steps of 60 and 40 mm), Own Margin (the same, a 3 mm margin),
// Own OffPaper, Own Overlap, Own Twice; Own One -> Good, Own Two -> One, Own Three -> Two,
// Own LoopA <-> Own LoopB; Own P1, Other P1, Other Unique9 (grids as Own Good's).
std::string ownTemplates();

// A folder holding ownTemplates() as own-templates.xml and a label file of one label.
struct TemplateFolder {
    TempDir dir;
    std::string labels = dir / "labels.txt";
    TemplateFolder();
    // The program with this folder's templates, the sheet `name`, into out.pdf.
    SheetRun run(const std::string& name);
};
