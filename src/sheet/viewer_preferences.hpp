#pragma once
// The last step of a PDF: the finished document, with its viewer preferences asking viewers
// to print at actual size (/PrintScaling /None), so that a "fit to page" cannot shrink the
// sheet and move the labels off their places. cairo cannot write that entry; libqpdf adds it.

#include <cstdio>

#include "sheet/output_file.hpp"

// Reads the finished PDF from `draft` (a file that can be mapped) and writes it, with the viewer
// preference, to `output`. Throws a SheetError (status 2) when either cannot be done.
void writeAtActualSize(std::FILE* draft, OutputFile& output);
