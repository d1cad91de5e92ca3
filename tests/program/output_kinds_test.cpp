// Standard output of every kind the caller may hand over, redirected: a file, /dev/null,
// a pipe, a FIFO, a socket, and a pipe the caller made non-blocking. Each takes the whole
// transcript, the dots written as they come, and the label file gets every label.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/file_bytes.hpp"
#include "support/many_users.hpp"
#include "support/named_case.hpp"
#include "support/redirected_label_run.hpp"
#include "support/sample_users.hpp"
#include "support/spawned_program.hpp"
#include "support/transcript.hpp"

namespace {

using namespace std::chrono_literals;
using transcript::answers;
using transcript::dialogueUpToRun;

constexpr bool CUT_ZIP = false;

using RedirectedOutput = RedirectedLabelRun;

enum class OutputKind { file, devNull, pipe, fifo, socket };

struct OutputCase {
    std::string name;
    OutputKind kind;
};

// Joins the redirected-run fixture to a parameter, so each output kind becomes a test of its own
// with the same body. A new kind needs an enumerator, a case in the switch below and an entry in
// the suite's list.
class EveryOutputKind : public RedirectedOutput, public testing::WithParamInterface<OutputCase> {
  protected:
    // The program's end of the output, and the end this test reads (-1: none).
    std::pair<int, int> outputEnds() {
        int ends[2] = {-1, -1};
        switch (GetParam().kind) {
        case OutputKind::file:
            return {openForTest(folder / "output", O_WRONLY | O_CREAT | O_TRUNC), -1};
        case OutputKind::devNull:
            return {openForTest("/dev/null", O_WRONLY), -1};
        case OutputKind::pipe:
            // F_SETPIPE_SZ returns the capacity the kernel really set, which may be rounded up, so
            // anything but PAGE counts as a failure. A small pipe makes the program wait for the
            // reader partway through its output.
            if (pipe2(ends, O_CLOEXEC) != 0 || fcntl(ends[0], F_SETPIPE_SZ, PAGE) != PAGE) {
                return {-1, -1};
            }
            return {ends[1], ends[0]};
        case OutputKind::fifo: {
            if (mkfifo((folder / "output").c_str(), 0600) != 0) {
                return {-1, -1};
            }
            // The reading end must come first: O_NONBLOCK lets it open with no writer present,
            // while the blocking open for writing below would wait forever without a reader.
            int reading = openForTest(folder / "output", O_RDONLY | O_NONBLOCK);
            return {openForTest(folder / "output", O_WRONLY), reading};
        }
        case OutputKind::socket:
            if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
                return {-1, -1};
            }
            return {ends[1], ends[0]};
        }
        // Reached only by a value outside the enumeration; the negative descriptor then stops the
        // test at its first assertion.
        return {-1, -1};
    }
};

TEST_P(EveryOutputKind, TakesTheWholeTranscript) {
    constexpr long USERS = 3000; // a few pages of dots
    writeManyUsers(folder / "data/USERS.DAT", LEE, USERS);
    writeFileBytes(folder / "answers", answers("data", "labels.txt", "n"));
    options.inputFd = openForTest(folder / "answers", O_RDONLY);
    auto [programEnd, testEnd] = outputEnds();
    ASSERT_GE(programEnd, 0);
    options.outputFd = programEnd;
    program = spawnProgram(TAGSMITH_BINARY, options);
    // While this process holds a copy of the writing end, the reader can't see end of file, even
    // after the program exits.
    close(programEnd);
    options.outputFd = -1;
    std::optional<PipeReader> reader;
    // Reading has to begin before the wait: the program would otherwise block on a full pipe or
    // socket until the 60 seconds ran out.
    if (testEnd >= 0) {
        reader.emplace(testEnd);
    }
    ProgramEnd end = waitForEnd(program, 60s);
    bool toFile = GetParam().kind == OutputKind::file;
    // A regular file is read back only after the wait, when its content is final. For /dev/null
    // the text stays empty and isn't compared; the label file is still checked.
    std::string shown = reader ? reader->finish() : toFile ? readFileBytes(folder / "output") : "";

    ASSERT_TRUE(end.ended) << "still running";
    EXPECT_EQ(end.exitCode, 0) << "ended by signal " << end.signalNumber;
    if (GetParam().kind != OutputKind::devNull) {
        EXPECT_EQ(shown, dialogueUpToRun("data", "labels.txt", "n") + dotsThenSummary(USERS));
    }
    EXPECT_EQ(readFileBytes(folder / "labels.txt"), repeatedLabels(LEE, CUT_ZIP, USERS));
}

// The names hold only letters and underscores, which GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Redirected, EveryOutputKind,
                         testing::Values(OutputCase{"regular_file", OutputKind::file},
                                         OutputCase{"dev_null", OutputKind::devNull},
                                         OutputCase{"pipe", OutputKind::pipe},
                                         OutputCase{"fifo", OutputKind::fifo},
                                         OutputCase{"socket", OutputKind::socket}),
                         CaseName());

TEST_F(RedirectedOutput, ANonBlockingOutputWithALateReaderLosesNothing) {
    int output = startLabelRun(fewUsers());
    ASSERT_GE(output, 0);
    // The parent's choice, shared with the program: writes that would block fail at once.
    // The reader starts only once the pipe is full.
    fcntl(output, F_SETFL, fcntl(output, F_GETFL) | O_NONBLOCK);
    // One page short of the capacity: with 65536 bytes and 4096-byte pages this is 61440, so the
    // loop below ends once 61441 bytes or more are waiting.
    int full = fcntl(output, F_GETPIPE_SZ) - static_cast<int>(sysconf(_SC_PAGESIZE));
    int waiting = 0;
    auto deadline = std::chrono::steady_clock::now() + 20s;
    // FIONREAD counts the unread bytes without taking them. Passing the deadline isn't a failure
    // in itself; the test goes on to the checks below.
    while (waiting <= full && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
        ioctl(output, FIONREAD, &waiting);
    }
    // Cleared before the reader takes over, so a read from an empty pipe waits for data instead of
    // failing with EAGAIN. The other status flags are kept.
    fcntl(output, F_SETFL, fcntl(output, F_GETFL) & ~O_NONBLOCK);
    PipeReader reader(output);
    ProgramEnd end = waitForEnd(program, 60s);
    std::string shown = reader.finish();

    ASSERT_TRUE(end.ended) << "still running";
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(shown, dialogueUpToRun(fewUsers(), "labels.txt", "n") + dotsThenSummary(FEW_USERS));
}

} // namespace
