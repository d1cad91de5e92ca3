/*
 * Builds a template file as text and runs the sheet program on it. Small builders make either a
 * full sheet or a mere reference to another, and the whole file is strung together from them. The
 * folder's constructor writes that text next to a label file, and each run prints one named sheet
 * from there into the same out.pdf, so a result has to be read before the next run.
 */
#include "own_templates.hpp"

#include "support/file_bytes.hpp"

namespace {

// `layouts` may hold several elements, which is how Twice gets its two grids.
std::string sheet(const std::string& brand, const std::string& part, const std::string& layouts,
                  const std::string& margin = "") {
    return "  <Template brand=\"" + brand + "\" part=\"" + part +
           "\" size=\"A4\" _description=\"Test\">\n"
           "    <Label-rectangle id=\"0\" width=\"50mm\" height=\"30mm\" round=\"0\">\n" +
           margin + layouts + "    </Label-rectangle>\n  </Template>\n";
}

// The name in `of` need not be defined yet: LoopA refers to LoopB, which follows it.
std::string same(const std::string& brand, const std::string& part, const std::string& of) {
    return "  <Template brand=\"" + brand + "\" part=\"" + part + "\" equiv=\"" + of + "\"/>\n";
}

// With labels 50 mm wide the second column ends at 10 + 60 + 50 = 120 mm, well inside A4's 210.
const std::string GRID =
    "<Layout nx=\"2\" ny=\"2\" x0=\"10mm\" y0=\"10mm\" dx=\"60mm\" dy=\"40mm\"/>";

} // namespace

// OffPaper's second column and OffSingle's only label both start at 180 mm and end at 230, past
// the 210 mm edge. Overlap steps 40 mm across with labels 50 mm wide, so neighbours share 10 mm.
std::string ownTemplates() {
    return "<?xml version=\"1.0\"?>\n<Glabels-templates>\n" + sheet("Own", "Good", GRID) +
           sheet("Own", "Margin", GRID, "<Markup-margin size=\"3mm\"/>") +
           sheet("Own", "OffPaper",
                 "<Layout nx=\"2\" ny=\"2\" x0=\"10mm\" y0=\"10mm\" dx=\"170mm\" dy=\"40mm\"/>") +
           sheet("Own", "OffSingle",
                 "<Layout nx=\"1\" ny=\"1\" x0=\"180mm\" y0=\"10mm\" dx=\"0\" dy=\"0\"/>") +
           sheet("Own", "Overlap",
                 "<Layout nx=\"2\" ny=\"2\" x0=\"10mm\" y0=\"10mm\" dx=\"40mm\" dy=\"40mm\"/>") +
           sheet("Own", "Twice", GRID + GRID) + same("Own", "One", "Good") +
           same("Own", "Two", "One") + same("Own", "Three", "Two") + same("Own", "LoopA", "LoopB") +
           same("Own", "LoopB", "LoopA") + sheet("Own", "P1", GRID) + sheet("Other", "P1", GRID) +
           sheet("Other", "Unique9", GRID) + "</Glabels-templates>\n";
}

TemplateFolder::TemplateFolder() {
    writeFileBytes(dir / "own-templates.xml", ownTemplates());
    writeFileBytes(labels, labelFileOf({{"Ana", "Street", "Town"}}));
}

SheetRun TemplateFolder::run(const std::string& name) {
    return runSheet({"--templates", dir.path, "-t", name, labels, "-o", dir / "out.pdf"});
}
