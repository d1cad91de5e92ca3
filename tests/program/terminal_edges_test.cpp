// The program at the edges of an operator's terminal, on a real pseudo-terminal: a cursor
// report that comes late, and a run started as a background job.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/file_bytes.hpp"
#include "support/sample_users.hpp"
#include "support/spawned_program.hpp"
#include "support/temp_dir.hpp"
#include "support/users_dat.hpp"

namespace {

using namespace std::chrono_literals;

constexpr std::string_view CURSOR_QUESTION = "\x1b[6n";
// The exit code of the job's session leader when the job was stopped instead of running on.
constexpr int JOB_STOPPED = 99;

// A pseudo-terminal whose other side the test holds, as the operator's terminal.
struct TerminalEdges : testing::Test {
    TempDir folder;
    int master = -1;
    int slave = -1;
    std::string shown; // what the program wrote to the terminal

    void SetUp() override {
        winsize size{25, 80, 0, 0};
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        termios settings{};
        ASSERT_EQ(tcgetattr(slave, &settings), 0);
        settings.c_lflag &= ~static_cast<tcflag_t>(TOSTOP);
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &settings), 0);
        ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0);
        writeFileBytes(folder / "data/USERS.DAT", usersDat({LEE, ANA}));
    }

    void TearDown() override {
        close(master);
        close(slave);
    }

    // The program in a session of its own with the terminal as its controlling terminal
    // and standard output; standard input the terminal or the file "answers". As a
    // background job, a session leader in the foreground group starts it in a group of its
    // own and waits for it, ending with JOB_STOPPED when the job stops.
    pid_t start(bool inputFromTerminal, bool inBackground = false) {
        pid_t child = fork();
        if (child != 0) {
            return child;
        }
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        pid_t job = inBackground ? fork() : 0;
        if (job > 0) {
            int status = 0;
            while (waitpid(job, &status, WUNTRACED) < 0) {
            }
            if (WIFSTOPPED(status)) {
                kill(job, SIGKILL);
                _exit(JOB_STOPPED);
            }
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        if (inBackground) {
            setpgid(0, 0);
        }
        int input = inputFromTerminal ? slave : open((folder / "answers").c_str(), O_RDONLY);
        dup2(input, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        dup2(slave, STDERR_FILENO);
        if (chdir(folder.path.c_str()) == 0) {
            execl(TAGSMITH_BINARY, TAGSMITH_BINARY, static_cast<char*>(nullptr));
        }
        _exit(127);
    }

    // Reads what the program shows for up to `timeout`: until `text` appeared (true), or
    // until the terminal has nothing more.
    bool readUntil(std::string_view text, std::chrono::milliseconds timeout = 20s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (shown.find(text) == std::string::npos) {
            pollfd request{master, POLLIN, 0};
            if (std::chrono::steady_clock::now() > deadline || poll(&request, 1, 50) < 0) {
                return false;
            }
            char chunk[4096];
            ssize_t got = request.revents & POLLIN ? read(master, chunk, sizeof chunk) : 0;
            shown.append(chunk, static_cast<std::size_t>(got > 0 ? got : 0));
        }
        return true;
    }

    // What an ended program wrote and the test has not read yet: the terminal hands bytes
    // over a little after they were written, so it is read until it stays quiet a while.
    void readWhatIsLeft() {
        pollfd request{master, POLLIN, 0};
        char chunk[4096];
        while (poll(&request, 1, 200) > 0 && (request.revents & POLLIN) != 0) {
            ssize_t got = read(master, chunk, sizeof chunk);
            if (got <= 0) {
                return;
            }
            shown.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Waits for the program's end, reading what it shows meanwhile.
    ProgramEnd waitForEndShowing(pid_t program) {
        auto deadline = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            int status = 0;
            if (waitpid(program, &status, WNOHANG) == program) {
                readWhatIsLeft();
                return {true, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                        WIFSIGNALED(status) ? WTERMSIG(status) : 0};
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(program, SIGKILL);
                waitpid(program, &status, 0);
                return {false, -1, 0};
            }
            readUntil("\x01", 50ms);
        }
    }

    // The bytes the terminal holds for its next reader.
    std::string inputLeft() const {
        termios settings{};
        tcgetattr(slave, &settings);
        termios reading = settings;
        reading.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        reading.c_cc[VMIN] = 0;
        reading.c_cc[VTIME] = 0;
        tcsetattr(slave, TCSANOW, &reading);
        std::string left;
        char chunk[256];
        for (ssize_t got; (got = read(slave, chunk, sizeof chunk)) > 0;) {
            left.append(chunk, static_cast<std::size_t>(got));
        }
        tcsetattr(slave, TCSANOW, &settings);
        return left;
    }
};

struct LateReportCase {
    const char* name;
    bool inputFromTerminal;
    const char* folder; // the first answer
    const char* ending; // what the run shows at its end
};

class LateCursorReport : public TerminalEdges,
                         public testing::WithParamInterface<LateReportCase> {};

// The terminal answers the start's cursor question 0.4 s late, as over a slow link, and
// the operator then types a command for the shell: the report is taken off the terminal's
// input, the command stays.
TEST_P(LateCursorReport, IsTakenAndKeysTypedAfterItStay) {
    const LateReportCase& c = GetParam();
    std::string answers = std::string(c.folder) + "\r\nlabels.txt\r\ny\r\n";
    writeFileBytes(folder / "answers", answers);
    termios found{};
    ASSERT_EQ(tcgetattr(slave, &found), 0);

    pid_t program = start(c.inputFromTerminal);
    ASSERT_TRUE(readUntil(CURSOR_QUESTION));
    auto asked = std::chrono::steady_clock::now();
    if (c.inputFromTerminal) {
        const std::string typed = std::string(c.folder) + "\rlabels.txt\ry\r";
        ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    }
    std::this_thread::sleep_until(asked + 400ms); // the slow link
    const std::string late = "\x1b[1;1Recho hi\r";
    ASSERT_EQ(write(master, late.data(), late.size()), static_cast<ssize_t>(late.size()));
    ProgramEnd end = waitForEndShowing(program);

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_NE(shown.find(c.ending), std::string::npos) << shown;
    std::string left = inputLeft();
    EXPECT_TRUE(left == "echo hi\r" || left == "echo hi\n") << left;
    EXPECT_EQ(shown.find("1R"), std::string::npos) << "the report was shown";
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, found.c_lflag);
    EXPECT_EQ(after.c_iflag, found.c_iflag);
}

INSTANTIATE_TEST_SUITE_P(
    Pty, LateCursorReport,
    testing::Values(LateReportCase{"PipedAnswers", false, "data", " 2 Records processed!"},
                    LateReportCase{"TypedAheadAnswers", true, "data", " 2 Records processed!"},
                    LateReportCase{"PipedAnswersOfAFailedRun", false, "missing",
                                   "Path not found in module TAGSMITH"}),
    [](const testing::TestParamInfo<LateReportCase>& info) { return info.param.name; });

// Started from a shell as `tagsmith < answers &`: the job neither sets the terminal nor
// asks it anything, and writes its labels to the end.
TEST_F(TerminalEdges, BackgroundJobRunsToTheEndLeavingTheTerminalAlone) {
    writeFileBytes(folder / "answers", "data\r\nlabels.txt\r\ny\r\n");
    termios found{};
    ASSERT_EQ(tcgetattr(slave, &found), 0);

    pid_t leader = start(false, true);
    ProgramEnd end = waitForEndShowing(leader);

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << (end.exitCode == JOB_STOPPED ? "the job was stopped" : "");
    EXPECT_EQ(readFileBytes(folder / "labels.txt"),
              expectedLabel(LEE, true) + expectedLabel(ANA, true));
    EXPECT_NE(shown.find(" 2 Records processed!"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(CURSOR_QUESTION), std::string::npos) << "a cursor question was asked";
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, found.c_lflag);
    EXPECT_EQ(after.c_iflag, found.c_iflag);
    EXPECT_EQ(after.c_oflag, found.c_oflag);
}

} // namespace
