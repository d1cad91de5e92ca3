#pragma once
// The paper a print server is asked for: the page exactly as drawn, never scaled, never
// turned. A queue names its papers in its PPD; a page that none of them matches is asked
// for by its own size, which CUPS takes to the thousandth of a millimetre.

#include <string>
#include <vector>

// How far a paper's side may differ from the page's and still be that paper: a PPD gives
// its sizes in points rounded to hundredths (A4 as 595.28 x 841.89).
constexpr double PAPER_TOLERANCE = 0.1;

struct PrintPage {
    double width; // points, as drawn
    double height;
};

struct JobOption {
    std::string name;
    std::string value;
};

// Whether a paper of width x height (points) is the page, unturned.
bool isPaperOf(double width, double height, const PrintPage& page);

// "Custom.WxHmm", each side in millimetres with three decimals.
std::string customPaperName(const PrintPage& page);

// The page's paper as most PPDs name it ("Letter", "A4"), else its custom size: for
// `lp` without a queue to ask.
std::string commonPaperName(const PrintPage& page);

// The options that print the page as drawn on the paper named `pageSize`: the size, no
// scaling (CUPS scales to fit by default and ignores the PDF's own hint), no turning.
std::vector<JobOption> pageOptions(const std::string& pageSize);

// The options as `lp` takes them: "-o NAME=VALUE ...".
std::string lpOptionsText(const std::vector<JobOption>& options);

// The page's size for messages: "28.0 x 89.0 mm".
std::string pageSizeText(const PrintPage& page);
