/*
 * Runs the program against a pipe that holds one page, so that it blocks once the test stops
 * reading. SetUp makes the data folder, startLabelRun writes the answers and hands over both
 * streams, and TearDown closes those still held in options. The reading end belongs to the caller,
 * as TearDown does not close it.
 */
#include "support/redirected_label_run.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/dos_form.hpp"
#include "support/file_bytes.hpp"
#include "support/many_users.hpp"
#include "support/sample_users.hpp"
#include "support/transcript.hpp"

const int PAGE = static_cast<int>(sysconf(_SC_PAGESIZE));

int openForTest(const std::string& path, int flags) {
    return open(path.c_str(), flags | O_CLOEXEC, 0644);
}

namespace {

struct FewUsers {
    TempDir folder;
    std::string directory = dosFormOf(folder.path);
    FewUsers() { writeManyUsers(folder / "USERS.DAT", LEE, FEW_USERS); }
};

} // namespace

const std::string& fewUsers() {
    static const FewUsers users;
    return users.directory;
}

// 80 labels fill a row and get a line break before the summary; 81 or 0 get none.
std::string dotsThenSummary(long labels) {
    return transcript::dots(labels) + (labels > 0 && labels % 80 == 0 ? "\r\n" : "") +
           transcript::summary(labels);
}

void RedirectedLabelRun::SetUp() {
    ASSERT_EQ(mkdir((folder / "data").c_str(), 0755), 0);
    options.workDir = folder.path;
}

void RedirectedLabelRun::TearDown() {
    for (int fd : {options.inputFd, options.outputFd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

int RedirectedLabelRun::startLabelRun(const std::string& userDirectory) {
    writeFileBytes(folder / "answers", transcript::answers(userDirectory, "labels.txt", "n"));
    options.inputFd = openForTest(folder / "answers", O_RDONLY);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0 || fcntl(ends[0], F_SETPIPE_SZ, PAGE) != PAGE) {
        return -1;
    }
    options.outputFd = ends[1];
    program = spawnProgram(TAGSMITH_BINARY, options);
    // As long as the test held a writing end too, the reader would never see the end of the pipe.
    close(ends[1]);
    // Keeps TearDown from closing the same number again.
    options.outputFd = -1;
    return ends[0];
}
