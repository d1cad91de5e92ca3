#pragma once
// The page for checking a printer before spending a sheet of labels: every label's outline
// with its position number (the N of --start), and a 100 mm ruler along each edge of the
// paper, all scaled and offset as the labels would be. A roll's page, a label and nothing
// more, is one test label with its outline, its number and its size.

#include "sheet/document/drawing.hpp"
#include "sheet/document/layout.hpp"
#include "sheet/typesetting/label_font.hpp"

void drawTestPage(Document& document, LabelFont& font, const LayoutChoice& choice);
