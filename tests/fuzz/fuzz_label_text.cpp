// Arbitrary label files through the label reader, in one of a few encodings, strict or
// lenient (the first byte chooses; the rest is the file). Every label it gives must be what
// the drawing takes: numbered in order, three lines in the strict layout, no control
// character and no trailing blank in a line; anything else is a SheetError of status 1
// naming the file. The seeds are label files that tagsmith wrote from examples/.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "fuzz_support.hpp"
#include "sheet/base/sheet_error.hpp"
#include "sheet/input/label_text.hpp"

namespace {

constexpr const char* FILE_NAME = "labels.txt";
constexpr const char* ENCODINGS[] = {"CP437",  "UTF-8",    "CP850", "ISO-8859-1",
                                     "CP1252", "UTF-16LE", "TSCII", "CP1250"};
constexpr unsigned LENIENT_BIT = 8;
constexpr unsigned KEEP_EMPTY_LINES_BIT = 16;
constexpr std::size_t MOST_STRICT_LINES = 3; // empty ones among them dropped or kept
constexpr long LINES_PER_LABEL = 6;

void checkLine(const std::string& line) {
    for (char c : line) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            failFuzzCheck("a control character in a label line");
        }
    }
    if (!line.empty() && line.back() == ' ') {
        failFuzzCheck("a label line ends in a blank");
    }
}

void checkLabel(const Label& label, long expectedNumber, long previousLine, bool lenient) {
    if (label.number != expectedNumber) {
        failFuzzCheck("label " + std::to_string(label.number) + " where " +
                      std::to_string(expectedNumber) + " was due");
    }
    if (lenient) {
        if (label.lines.empty() || label.firstLine <= previousLine) {
            failFuzzCheck("a lenient label without lines or out of order");
        }
    } else if (label.lines.size() > MOST_STRICT_LINES ||
               label.firstLine != (expectedNumber - 1) * LINES_PER_LABEL + 2) {
        failFuzzCheck("a strict label not at its six-line place");
    }
    for (const std::string& line : label.lines) {
        checkLine(line);
    }
}

void checkError(const SheetError& error) {
    if (error.status != 1 || error.subject != FILE_NAME || error.message.empty()) {
        failFuzzCheck("an unexpected error: " + error.subject + ": " + error.message);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    unsigned choice = data[0];
    const char* encoding = ENCODINGS[choice % std::size(ENCODINGS)];
    LabelReading reading{encoding, (choice & LENIENT_BIT) != 0,
                         (choice & KEEP_EMPTY_LINES_BIT) != 0};
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::FILE* input = fmemopen(bytes.data(), bytes.size(), "rb");
    if (input == nullptr) {
        failFuzzCheck("fmemopen failed");
    }
    try {
        LabelReader reader(input, FILE_NAME, reading);
        long number = 0;
        long previousLine = 0;
        while (std::optional<Label> label = nextLabel(reader)) {
            checkLabel(*label, ++number, previousLine, reading.lenient);
            previousLine = label->firstLine;
        }
    } catch (const SheetError& error) {
        checkError(error);
    }
    std::fclose(input);
    return 0;
}
