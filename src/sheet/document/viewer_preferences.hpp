#pragma once
// The last step of a PDF: the finished document, with its viewer preferences asking viewers
// to print at actual size (/PrintScaling /None), so that a "fit to page" cannot shrink the
// sheet and move the labels off their places. cairo cannot write that entry; libqpdf adds it.

#include "sheet/output/output_file.hpp"

// Rewrites the finished PDF in the temporary of `output` (after finishOutput) with the
// viewer preference; finishOutput then ends it again. Throws a SheetError (status 2) when
// that cannot be done.
void writeAtActualSize(OutputFile& output);
