// The texts of the report: every code's message, the report line and the address of each
// place that can fail.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "failure/error_place.hpp"
#include "failure/run_error.hpp"

namespace {

// The codes that the program's own steps end with.
const std::map<int, std::string> RAISED_CODES = {
    {25, "Device fault"},      {52, "Bad file name or number"},
    {55, "File already open"}, {57, "Device I/O error"},
    {61, "Disk full"},         {62, "Input past end of file"},
    {63, "Bad record number"}, {64, "Bad file name"},
    {67, "Too many files"},    {68, "Device unavailable"},
    {70, "Permission denied"}, {71, "Disk not ready"},
    {72, "Disk-media error"},  {75, "Path/File access error"},
    {76, "Path not found"},
};

// The other codes that have a text of their own.
const std::map<int, std::string> OTHER_CODES = {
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
    {27, "Out of paper"},
    {39, "CASE ELSE expected"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {56, "FIELD statement active"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {69, "Communication-buffer overflow"},
    {73, "Advanced feature unavailable"},
    {74, "Rename across disks"},
    {255, "Unprintable error"},
};

// The expected text starts as the fallback and is replaced only when one of the two tables holds
// the code: 61 is found in the first, 11 in the second, 1 in neither. The tables share no key, so
// the order of the lookups does not matter. A code that gains a text of its own needs an entry in
// one of them, or this test fails.
TEST(RunErrorMessage, EveryCodeFromOneTo255HasItsTextOrUnprintableError) {
    for (int code = 1; code <= 255; ++code) {
        std::string expected = "Unprintable error";
        if (auto raised = RAISED_CODES.find(code); raised != RAISED_CODES.end()) {
            expected = raised->second;
        } else if (auto other = OTHER_CODES.find(code); other != OTHER_CODES.end()) {
            expected = other->second;
        }
        EXPECT_EQ(runErrorMessage(code), expected) << "code " << code;
    }
}

// 0 and 256 sit directly beside the range, so a bound that is off by one shows here; -1 and 1000
// lie further out.
TEST(RunErrorMessage, CodesOutsideTheRangeAreUnprintable) {
    for (int code : {-1, 0, 256, 1000}) {
        EXPECT_EQ(runErrorMessage(code), "Unprintable error") << "code " << code;
    }
}

// Ties each constant to its code through the message instead of repeating the number: DISK_FULL
// must be the code whose text is "Disk full", which the tables above put at 61.
TEST(RunErrorMessage, TheCodeConstantsNameTheirOwnMessages) {
    const std::map<int, std::string> constants = {
        {DEVICE_FAULT, "Device fault"},
        {ILLEGAL_FUNCTION_CALL, "Illegal function call"},
        {BAD_FILE_NAME_OR_NUMBER, "Bad file name or number"},
        {BAD_FILE_MODE, "Bad file mode"},
        {FILE_ALREADY_OPEN, "File already open"},
        {DEVICE_IO_ERROR, "Device I/O error"},
        {BAD_RECORD_LENGTH, "Bad record length"},
        {DISK_FULL, "Disk full"},
        {INPUT_PAST_END, "Input past end of file"},
        {BAD_RECORD_NUMBER, "Bad record number"},
        {BAD_FILE_NAME, "Bad file name"},
        {TOO_MANY_FILES, "Too many files"},
        {DEVICE_UNAVAILABLE, "Device unavailable"},
        {PERMISSION_DENIED, "Permission denied"},
        {DISK_NOT_READY, "Disk not ready"},
        {DISK_MEDIA_ERROR, "Disk-media error"},
        {PATH_FILE_ACCESS_ERROR, "Path/File access error"},
        {PATH_NOT_FOUND, "Path not found"},
    };
    for (const auto& [code, message] : constants) {
        EXPECT_EQ(runErrorMessage(code), message) << "code " << code;
    }
}

// The expected report carries no line ends, because the string under test is the bare line.
struct ReportCase {
    RunError error;
    std::string report;
};

// The part before the colon is the same in every case; the part after it is the numeric value of
// the place, so userFileOpen prints as 0124. The message and the address are independent: code 300
// falls back to the general text and still shows its place.
TEST(RunErrorReport, MessageModuleAndAddressInOneLine) {
    const ReportCase cases[] = {
        {{PATH_NOT_FOUND, ErrorPlace::userFileOpen},
         "Path not found in module TAGSMITH at address 1F4E:0124"},
        {{DISK_FULL, ErrorPlace::labelFileWrite},
         "Disk full in module TAGSMITH at address 1F4E:024C"},
        {{INPUT_PAST_END, ErrorPlace::lineEntryEndOfInput},
         "Input past end of file in module TAGSMITH at address 1F4E:0410"},
        // Codes without a text of their own, inside and outside the range.
        {{1, ErrorPlace::labelFileClose},
         "Unprintable error in module TAGSMITH at address 1F4E:0260"},
        {{300, ErrorPlace::consoleColour},
         "Unprintable error in module TAGSMITH at address 1F4E:0310"},
        // Four digits whatever the value: zero-filled, upper case.
        {{DEVICE_IO_ERROR, static_cast<ErrorPlace>(0x000A)},
         "Device I/O error in module TAGSMITH at address 1F4E:000A"},
        {{DEVICE_IO_ERROR, static_cast<ErrorPlace>(0xBEEF)},
         "Device I/O error in module TAGSMITH at address 1F4E:BEEF"},
    };
    for (const ReportCase& each : cases) {
        EXPECT_EQ(runErrorReport(each.error), each.report);
    }
}

// The values of every place as the header lists them, read from the header itself so
// that a place added later is checked too.
std::map<std::string, unsigned long> placesInHeader() {
    std::string source = __FILE__;
    // The last "/tests/" is the one to cut at, since the checkout itself may lie below a directory
    // of that name: /a/tests/b/tests/failure/x.cpp gives /a/tests/b. The source tree must be
    // present when the test runs.
    std::string header = source.substr(0, source.rfind("/tests/")) + "/src/failure/error_place.hpp";
    std::ifstream in(header);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    std::size_t start = all.find("enum class ErrorPlace");
    // Stops at the first closing brace with a semicolon, so that hexadecimal constants elsewhere
    // in the header are not taken for places.
    std::string body = all.substr(start, all.find("};", start) - start);

    std::map<std::string, unsigned long> places;
    // Sees only entries written as a name, an equals sign and a 0x value, so new places must keep
    // that form to be checked.
    std::regex entry(R"((\w+)\s*=\s*0x([0-9A-Fa-f]+)\s*,?)");
    for (std::sregex_iterator match(body.begin(), body.end(), entry), end; match != end; ++match) {
        // Keyed by name, so two places with one value both survive for the comparison; "0x0124" is
        // stored as 292.
        places[(*match)[1]] = std::stoul((*match)[2], nullptr, 16);
    }
    return places;
}

// The language accepts two enumerators with equal values without complaint, but their reports
// would then show the same address.
TEST(ErrorPlace, EveryPlaceHasAValueOfItsOwn) {
    std::map<std::string, unsigned long> places = placesInHeader();
    // Ends the test here, because the loop below would pass without checking anything on an empty
    // map.
    ASSERT_GE(places.size(), 15U) << "the header's places could not be read";

    std::map<unsigned long, std::string> owners;
    for (const auto& [name, value] : places) {
        // The report has four hexadecimal digits for the place, which hold at most FFFF.
        EXPECT_LE(value, 0xFFFFUL) << name;
        // When the value is taken, emplace inserts nothing and returns the existing entry, so the
        // failure can name both places.
        auto [owner, isNew] = owners.emplace(value, name);
        EXPECT_TRUE(isNew) << name << " has the value of " << owner->second;
    }
    // The header's text and the compiled enum agree on a few.
    EXPECT_EQ(places.at("userFileOpen"), static_cast<unsigned long>(ErrorPlace::userFileOpen));
    EXPECT_EQ(places.at("labelFileWrite"), static_cast<unsigned long>(ErrorPlace::labelFileWrite));
}

} // namespace
