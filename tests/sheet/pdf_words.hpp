#pragma once
// A PDF read back with poppler-utils: its words with their boxes, its pages and page size,
// and its first page as gray pixels.

#include <string>
#include <vector>

struct PdfWord {
    long page; // from 0
    double xMin;
    double yMin;
    double xMax;
    double yMax;
    std::string text;
};

struct PdfInfo {
    long pages;
    double width;
    double height;
};

// The words in the order pdftotext -bbox gives them (points from the top-left corner).
std::vector<PdfWord> wordsOf(const std::string& pdfPath);

PdfInfo infoOf(const std::string& pdfPath);

// The first page at 72 pixels an inch, a pixel a point: 0 is black, 255 is paper.
struct GrayPage {
    long width;
    long height;
    std::string pixels; // row by row from the top
};

// At `dpi` pixels an inch where asked.
GrayPage firstPageOf(const std::string& pdfPath, const std::string& imageStem, int dpi = 72);

// The page `pageIndex` (from 0) as firstPageOf gives the first.
GrayPage pageImageOf(const std::string& pdfPath, long pageIndex, const std::string& imageStem,
                     int dpi = 72);

// The first word with this text, or nullptr.
const PdfWord* findWord(const std::vector<PdfWord>& words, const std::string& text);
