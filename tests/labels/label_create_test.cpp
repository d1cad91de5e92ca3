// Creating the label file: names that are refused before anything is touched, names the
// host refuses, and the spelling of the file that the run leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "failure/open_files.hpp"
#include "labels/label_steps.hpp"
#include "support/dos_form.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/run_error_of.hpp"
#include "support/temp_dir.hpp"

namespace {

// Each test sets up a temporary folder, creates a label file under some spelling of a name, and
// then compares the folder's complete list of entries or the contents at the exact host path. The
// complete list is what shows a stray file, such as a second one that differs from the first only
// in case. The names are sorted because the host lists a folder in no fixed order, and links are
// listed by name without being followed.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The place tells at which of two stages the name was refused: by its text alone, or by the host's
// folders when the file was to be created. One code can depend on both, so the test compares the
// two together.
struct RefusedCase {
    const char* name;
    std::string labelFileName; // "@" stands for the test's folder
    int code;
    ErrorPlace place;
};

// Most names start in the test's folder, so that an accepted one would leave a trace there. The
// name that climbs above the root cannot, as it has to start at the root itself. The cases of the
// create stage rely on the entries the test sets up: plain.txt, folder and loop.
std::vector<RefusedCase> refusedCases() {
    return {
        {"EmptyName", "", BAD_FILE_NAME_OR_NUMBER, ErrorPlace::labelFileName},
        {"Pipe", "PIPE:", DEVICE_UNAVAILABLE, ErrorPlace::labelFileName},
        {"PipeSmallLetters", "pipe:labels", DEVICE_UNAVAILABLE, ErrorPlace::labelFileName},
        {"Keyboard", "KYBD:", BAD_FILE_MODE, ErrorPlace::labelFileName},
        {"Screen", "Scrn:", BAD_FILE_MODE, ErrorPlace::labelFileName},
        {"Console", "cons:", BAD_FILE_MODE, ErrorPlace::labelFileName},
        {"SerialPort", "COM1:", DEVICE_UNAVAILABLE, ErrorPlace::labelFileName},
        {"Printer", "lpt3:", DEVICE_UNAVAILABLE, ErrorPlace::labelFileName},
        {"ForbiddenCharacter", "@/a;b.txt", BAD_FILE_NAME, ErrorPlace::labelFileName},
        {"WildcardInLastPart", "@/labels*.txt", BAD_FILE_NAME, ErrorPlace::labelFileName},
        {"TwoDots", "@/labels.old.txt", BAD_FILE_NAME, ErrorPlace::labelFileName},
        {"ClimbAboveRoot", "\\..\\labels.txt", BAD_FILE_NAME, ErrorPlace::labelFileName},
        {"AbsoluteFormTooLong", "@/" + std::string(120, 'x'), BAD_FILE_NAME,
         ErrorPlace::labelFileName},
        {"OtherDrive", "D:\\labels.txt", DEVICE_UNAVAILABLE, ErrorPlace::labelFileName},
        {"MissingDirectory", "@/missing/labels.txt", PATH_NOT_FOUND, ErrorPlace::labelFileCreate},
        {"FileAsDirectory", "@/plain.txt/labels.txt", PATH_NOT_FOUND, ErrorPlace::labelFileCreate},
        {"Directory", "@/folder", PATH_FILE_ACCESS_ERROR, ErrorPlace::labelFileCreate},
        // A name ending in a separator names a folder; the name before it is never created
        // or emptied as a file.
        {"DirectoryWithSeparator", "@\\folder\\", PATH_FILE_ACCESS_ERROR,
         ErrorPlace::labelFileCreate},
        {"MissingWithSeparator", "@/missing/", PATH_NOT_FOUND, ErrorPlace::labelFileCreate},
        {"FileWithSeparator", "@/plain.txt\\", PATH_NOT_FOUND, ErrorPlace::labelFileCreate},
        // A symbolic-link loop is a missing folder inside a name, a refused file at its end.
        {"LoopInFolderPart", "@/loop/labels.txt", PATH_NOT_FOUND, ErrorPlace::labelFileCreate},
        {"LoopAsLastPart", "@/loop", TOO_MANY_FILES, ErrorPlace::labelFileCreate},
    };
}

class RefusedLabelFile : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedLabelFile, StopsTheRunAndCreatesNothing) {
    const RefusedCase& refused = GetParam();
    TempDir dir;
    // A regular file with known contents shows whether a refused name emptied it; a listing of
    // names alone would not.
    writeFileBytes(dir / "plain.txt", "kept");
    std::filesystem::create_directory(dir / "folder");
    // The target is relative to the folder of the link, so the link points to itself and following
    // it never ends.
    std::filesystem::create_symlink("loop", dir / "loop");
    std::string name = expandFolder(refused.labelFileName, dir.path);

    LabelFile file{};
    OpenFiles openFiles;
    std::optional<RunError> error =
        runErrorOf([&] { createLabelFile(file, openFiles, name, noUserFile()); });

    // The error is dereferenced below, so the test has to end here if the name was accepted.
    ASSERT_TRUE(error) << name;
    EXPECT_EQ(error->code, refused.code) << describe(error);
    EXPECT_EQ(error->place, refused.place) << describe(error);
    EXPECT_FALSE(isFileOpen(openFiles, OpenFileKind::labelFile));
    // The same three entries as before: neither the refused file nor a missing folder in its path
    // was created.
    EXPECT_EQ(entriesOf(dir.path), (std::vector<std::string>{"folder", "loop", "plain.txt"}));
    EXPECT_EQ(readFileBytes(dir / "plain.txt"), "kept");
}

INSTANTIATE_TEST_SUITE_P(Labels, RefusedLabelFile, testing::ValuesIn(refusedCases()), CaseName());

TEST(LabelFileName, ExistingFileFoundIgnoringCaseKeepsItsName) {
    TempDir dir;
    writeFileBytes(dir / "LABELS.TXT", "old labels");
    writeLabelRun(dir.path + "\\labels.txt", {recordOf(exampleUser())}, false);
    // A host that tells case apart could hold LABELS.TXT and labels.txt side by side, so the
    // single entry proves that the existing file was reused.
    EXPECT_EQ(entriesOf(dir.path), std::vector<std::string>{"LABELS.TXT"});
    EXPECT_EQ(readFileBytes(dir / "LABELS.TXT"), expectedLabel(exampleUser(), false));
}

TEST(LabelFileName, NewFileTakesTheNameAsTyped) {
    TempDir dir;
    // The drive letter C: in front of a host path leads to the same place as the path alone, while
    // the case of a new name is taken over unchanged.
    writeLabelRun("C:" + dir.path + "/Mailing.Lst", {recordOf(exampleUser())}, true);
    EXPECT_EQ(entriesOf(dir.path), std::vector<std::string>{"Mailing.Lst"});
    EXPECT_EQ(readFileBytes(dir / "Mailing.Lst"), expectedLabel(exampleUser(), true));
}

TEST(LabelFileName, NameIsKeptAsTyped) {
    TempDir dir;
    std::string typed = dir.path + "\\Out.txt";
    LabelFile file{};
    OpenFiles openFiles;
    createLabelFile(file, openFiles, typed, noUserFile());
    // The name keeps its backslash and its case; it is not replaced by the host path that was
    // opened.
    EXPECT_EQ(file.name, typed);
    closeLabelFile(file, openFiles);
}

TEST(LabelFileName, DirectoryPartsFoundIgnoringCase) {
    TempDir dir;
    std::filesystem::create_directories(dir / "bbs/Data");
    // Both folder parts differ in case from those on disk. The file is then read under the
    // spelling on disk, which fails if the run had looked for, or made, folders spelled as typed.
    writeLabelRun(dir.path + "\\BBS\\data\\labels.txt", {recordOf(exampleUser())}, true);
    EXPECT_EQ(readFileBytes(dir / "bbs/Data/labels.txt"), expectedLabel(exampleUser(), true));
}

} // namespace
