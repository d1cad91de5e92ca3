// A refused run names only what can help: at the least size --min-font-size takes, a
// smaller one cannot.

#include <string>

#include <gtest/gtest.h>

#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"

namespace {

TEST(Refusing, AtTheLeastSizeThereIsNamesOnlyWhatHelps) {
    TempDir dir;
    writeFileBytes(dir / "labels.txt", labelFileOf({{"Ana", std::string(80, 'W'), "Town"}}));
    SheetRun run = runSheet({"--min-font-size", "6", dir / "labels.txt"});
    EXPECT_EQ(run.exitCode, 1);
    std::string file = "tagsmith-sheet: " + (dir / "labels.txt");
    EXPECT_EQ(run.errors, file + ": label 1 (line 2) does not fit even at 6 pt\n" + file +
                              ": 1 label does not fit in full even at 6 pt; nothing was written "
                              "(a larger template or --clip helps)\n");
}

} // namespace
