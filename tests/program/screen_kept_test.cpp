// The screen stays the program's on a real terminal (tmux): answers typed before it
// started, a stop and a resume with other text written meanwhile, and window resizes.

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "support/eventually.hpp"
#include "support/file_bytes.hpp"
#include "support/process_state.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux.hpp"
#include "support/users_dat.hpp"

namespace {

const UserFields ASH{"Ash Example", "X", "12 Mill Lane", "Brookfield WI", "53000-4321"};

struct ScreenKept : ::testing::Test {
    TempDir folder;

    void SetUp() override {
        if (!tmuxAvailable()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0);
        writeFileBytes(folder / "data/USERS.DAT", usersDat({ASH, ASH}));
    }

    // The program in `folder` under its process id (written to "pid"), once the file "go"
    // is there: until then the terminal keeps its own settings and what is typed.
    std::string commandAfterGo() const {
        return "cd '" + folder.path + "' && while [ ! -e go ]; do sleep 0.01; done && " +
               withProcessIdIn("pid", "'" TAGSMITH_BINARY "'");
    }
};

TEST_F(ScreenKept, AnswersTypedBeforeTheStartAreTheThreeAnswers) {
    TmuxSession session(commandAfterGo(), 80, 25);
    for (const char* text : {"data", "labels.txt", "y"}) {
        sendText(session, text);
        sendKeys(session, {"Enter"});
    }
    // The terminal's own echo shows that it holds all three lines.
    ASSERT_TRUE(eventually([&] { return paneRows(session)[2] == "y"; })) << capturePane(session);
    writeFileBytes(folder / "go", "");

    ASSERT_TRUE(waitForExit(session)) << capturePane(session);
    EXPECT_EQ(exitStatus(session), 0);
    EXPECT_EQ(paneRows(session)[0], " 2 Records processed!") << capturePane(session);
    EXPECT_EQ(readFileBytes(folder / "labels.txt"),
              expectedLabel(ASH, true) + expectedLabel(ASH, true));
}

} // namespace
