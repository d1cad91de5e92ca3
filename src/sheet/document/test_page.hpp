#pragma once
// The page for checking a printer before spending a sheet of labels: every label's outline
// with its position number (the N of --start), up to four 100 mm rulers at the scale, and a
// line naming the sheet, the offset and the scale, the labels offset and scaled as they would
// be. The rulers and the line keep clear of the quarter inch along the paper's edges and of
// the labels; where the sheet leaves them no room, the rulers go on a second page of their
// own. A roll's page, a label and nothing more, is one test label with its outline, its
// number and its size.

#include <string>

#include "sheet/document/drawing.hpp"
#include "sheet/document/layout.hpp"
#include "sheet/typesetting/label_font.hpp"

void drawTestPage(Document& document, LabelFont& font, const LayoutChoice& choice,
                  const std::string& sheetName);
