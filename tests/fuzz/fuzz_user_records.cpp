// Arbitrary USERS.DAT contents through the whole label run, with both postal-code answers.
// The label file must match a model computed here from the bytes alone, the user file must
// stay as it was, and a plain file never ends the run with a failure.

#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/label_run.hpp"
#include "failure/open_files.hpp"
#include "failure/run_error.hpp"
#include "fuzz_support.hpp"

namespace {

// Each input is written out as the user file and put through the run twice, and both results are
// compared with a model that walks the same bytes in memory. The model takes four counted fields
// from each record and builds the label text with its own helpers, so a decoding error in the run
// cannot hide in the expected text as well. Both runs share one folder, and the second writes over
// the label file of the first.
constexpr std::size_t RECORD_LENGTH = 1567;
constexpr std::size_t RECORD_PART = 208;
constexpr std::size_t CHECK_COUNT_BYTE = 37;

struct Field {
    std::size_t offset;
    std::size_t size;
};
constexpr Field LINE1{0, 37};
constexpr Field LINE2{135, 31};
constexpr Field LINE3{166, 31};
constexpr Field ZIP{197, 11};

// Byte `index` of the file, 0 past its end.
unsigned char fileByte(const std::string& file, std::size_t index) {
    return index < file.size() ? static_cast<unsigned char>(file[index]) : 0;
}

// The first byte of a field holds the text length and the text follows it, so LINE2 with its 31
// bytes has room for 30 characters and a count of 200 is cut to 30. Where the file ends inside a
// field, the text is filled up with zero bytes, not shortened.
std::string fieldText(const std::string& file, std::size_t recordStart, Field field) {
    std::size_t count = fileByte(file, recordStart + field.offset);
    if (count > field.size - 1) {
        count = field.size - 1;
    }
    std::string text;
    for (std::size_t i = 1; i <= count; ++i) {
        text += static_cast<char>(fileByte(file, recordStart + field.offset + i));
    }
    return text;
}

struct ExpectedRun {
    std::string labels;
    std::int32_t count;
};

ExpectedRun expectedRun(const std::string& file, bool wantZipPlus4) {
    ExpectedRun run{"", 0};
    // The first label comes from record 3, which starts at 2 * 1567 = 3134, so a file under 3172
    // bytes gives no label. A zero count byte is the only way out of the loop, and fileByte
    // supplies it past the end of the file.
    for (std::size_t record = 3;; ++record) {
        std::size_t start = (record - 1) * RECORD_LENGTH;
        // Only the first 208 bytes of a record are read; the count byte lies among them.
        static_assert(CHECK_COUNT_BYTE < RECORD_PART);
        if (fileByte(file, start + CHECK_COUNT_BYTE) == 0) {
            return run;
        }
        std::string zip = fieldText(file, start, ZIP);
        if (!wantZipPlus4 && zip.size() > 5) {
            zip.resize(5);
        }
        run.labels += "\r\n" + fieldText(file, start, LINE1) + "\r\n" +
                      fieldText(file, start, LINE2) + "\r\n" + fieldText(file, start, LINE3) +
                      "  " + zip + "\r\n\r\n\r\n";
        ++run.count;
    }
}

struct Place {
    std::string folder;
    std::string userFile;
    std::string labelFile;
};

const Place& place() {
    // The folder is made at the first call and kept for all later inputs.
    static const Place made = [] {
        std::string folder = makePrivateFolder("tagsmith-fuzz-users");
        return Place{folder, folder + "/USERS.DAT", folder + "/LABELS.TXT"};
    }();
    return made;
}

void checkRun(const std::string& file, bool wantZipPlus4) {
    ExpectedRun expected = expectedRun(file, wantZipPlus4);
    std::int32_t dots = 0;
    std::int32_t count = 0;
    RunState run{};
    try {
        count = runLabels(run, place().folder, place().labelFile, wantZipPlus4, [&] { ++dots; });
    } catch (const RunError& error) {
        closeEveryOpenFile(run.stop.openFiles);
        failFuzzCheck("a plain user file ended the run with code " + std::to_string(error.code));
    }
    if (count != expected.count || dots != expected.count) {
        failFuzzCheck("labels counted " + std::to_string(count) + ", dots " + std::to_string(dots) +
                      ", users " + std::to_string(expected.count));
    }
    if (readWholeFile(place().labelFile) != expected.labels) {
        failFuzzCheck(std::string("the label file differs from the model, wantZipPlus4 ") +
                      (wantZipPlus4 ? "true" : "false"));
    }
    if (readWholeFile(place().userFile) != file) {
        failFuzzCheck("the user file was changed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    writeWholeFile(place().userFile, file);
    // The run with whole postal codes goes first. Its label file is at least as long as the next
    // one, so bytes left over from it would show up in the second comparison.
    checkRun(file, true);
    checkRun(file, false);
    return 0;
}
