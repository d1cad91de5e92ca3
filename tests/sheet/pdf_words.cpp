/*
 * Runs the poppler command-line tools on a PDF and turns their results into values a test can
 * compare. Words and page facts are matched out of a tool's standard output, while a page image
 * goes through a PGM file that stays behind under the caller's stem. A tool that exits with
 * anything but 0 ends in std::runtime_error, so a caller never gets a partial result from a failed
 * run.
 */
#include "pdf_words.hpp"

#include <cstdio>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "sheet_run.hpp"
#include "support/file_bytes.hpp"

namespace {

// "&amp;" comes last, so that "&amp;lt;" becomes "&lt;" and not "<". The search goes on after the
// character put in, so "&amp;amp;" becomes "&amp;" and is not undone twice.
std::string unescaped(std::string text) {
    const std::pair<std::string, std::string> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + character.size())) {
            text.replace(at, entity.size(), character);
        }
    }
    return text;
}

} // namespace

std::vector<PdfWord> wordsOf(const std::string& pdfPath) {
    SheetRun run = runCommand({PDFTOTEXT, "-bbox", pdfPath, "-"});
    if (run.exitCode != 0) {
        throw std::runtime_error("pdftotext failed: " + run.errors);
    }
    static const std::regex item(
        R"re(<page |<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    // The first page tag raises this to 0 before any of its words are read.
    long page = -1;
    for (std::sregex_iterator match(run.output.begin(), run.output.end(), item), end; match != end;
         ++match) {
        // Group 1 belongs to the word alternative alone, so a match without it is a page tag.
        if (!(*match)[1].matched) {
            ++page;
            continue;
        }
        words.push_back(PdfWord{page, std::stod((*match)[1]), std::stod((*match)[2]),
                                std::stod((*match)[3]), std::stod((*match)[4]),
                                unescaped((*match)[5])});
    }
    return words;
}

PdfInfo infoOf(const std::string& pdfPath) {
    SheetRun run = runCommand({PDFINFO, pdfPath});
    static const std::regex pages(R"(Pages:\s+(\d+))");
    static const std::regex size(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)");
    std::smatch pagesMatch;
    std::smatch sizeMatch;
    if (run.exitCode != 0 || !std::regex_search(run.output, pagesMatch, pages) ||
        !std::regex_search(run.output, sizeMatch, size)) {
        throw std::runtime_error("pdfinfo failed: " + run.output + run.errors);
    }
    return PdfInfo{std::stol(pagesMatch[1]), std::stod(sizeMatch[1]), std::stod(sizeMatch[2])};
}

GrayPage firstPageOf(const std::string& pdfPath, const std::string& imageStem, int dpi) {
    return pageImageOf(pdfPath, 0, imageStem, dpi);
}

GrayPage pageImageOf(const std::string& pdfPath, long pageIndex, const std::string& imageStem,
                     int dpi) {
    // pdftoppm counts pages from 1. With -singlefile it adds no page number to the stem, which
    // makes the file name below predictable.
    std::string number = std::to_string(pageIndex + 1);
    SheetRun run = runCommand({PDFTOPPM, "-gray", "-r", std::to_string(dpi), "-singlefile", "-f",
                               number, "-l", number, pdfPath, imageStem});
    if (run.exitCode != 0) {
        throw std::runtime_error("pdftoppm failed: " + run.errors);
    }
    std::string image = readFileBytes(imageStem + ".pgm");
    std::istringstream header(image);
    std::string magic;
    GrayPage page{0, 0, ""};
    int most = 0;
    header >> magic >> page.width >> page.height >> most;
    if (magic != "P5" || most != 255) {
        throw std::runtime_error("pdftoppm wrote no 8-bit gray image");
    }
    // One blank after the largest value, then the pixels.
    page.pixels = image.substr(static_cast<std::size_t>(header.tellg()) + 1);
    return page;
}

// The pointer leads into the caller's vector and holds only until that vector changes or goes.
const PdfWord* findWord(const std::vector<PdfWord>& words, const std::string& text) {
    for (const PdfWord& word : words) {
        if (word.text == text) {
            return &word;
        }
    }
    return nullptr;
}
