/*
 * Turns a failure's code and place into the one line shown to the operator, and raises such
 * failures. A raised error carries only the two values; the text is put together when the stop
 * asks for the report, from the message table and the formatted address.
 */
#include "failure/run_error.hpp"

#include <cstdio>

namespace {

constexpr std::string_view MODULE_NAME = "TAGSMITH";

struct CodeMessage {
    int code;
    std::string_view message;
};

// Searched from the top by code, so gaps are harmless and the order is free, but a code listed
// twice would show only its first text.
constexpr CodeMessage MESSAGES[] = {
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {39, "CASE ELSE expected"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {56, "FIELD statement active"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Advanced feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
};

std::string location(ErrorPlace place) {
    // Four digits, a colon, four digits and the terminating zero: "1F4E:0110" fills all ten bytes.
    // Both values are 16 bits wide, so neither can need a fifth digit.
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(PROGRAM_SEGMENT),
                  static_cast<unsigned>(place));
    return text;
}

} // namespace

// The view returned points at a string literal, so it stays valid for the whole program. A code
// with no entry, such as 8, gets the fallback text.
std::string_view runErrorMessage(int code) {
    for (const CodeMessage& entry : MESSAGES) {
        if (entry.code == code) {
            return entry.message;
        }
    }
    return "Unprintable error";
}

std::string runErrorReport(const RunError& error) {
    std::string report(runErrorMessage(error.code));
    report += " in ";
    report += "module ";
    report += MODULE_NAME;
    report += " at address ";
    report += location(error.place);
    return report;
}

void raiseRunError(int code, ErrorPlace place) {
    throw RunError{code, place};
}
