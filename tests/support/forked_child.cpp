/*
 * Runs a function in a forked child and brings its text back through a pipe, so that changes to
 * the process, such as its user or working folder, end with the child. Failures come back as text
 * starting with "child failed:". The parent reads to the end before it waits, since a child with
 * more text than a pipe holds could not exit otherwise.
 */
#include "support/forked_child.hpp"

#include <cerrno>
#include <exception>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.hpp"

namespace {

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        done += static_cast<std::size_t>(put);
    }
}

std::string readAll(int fd) {
    std::string text;
    char chunk[4096];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

// Catches everything and ends with _exit, so that the child never returns into its copy of the
// test runner.
[[noreturn]] void runChild(int out, const std::function<std::string()>& body) {
    std::string text;
    int status = 0;
    try {
        text = body();
    } catch (const std::exception& error) {
        text = std::string("child failed: exception ") + error.what();
        status = 1;
    } catch (...) {
        text = "child failed: unknown exception";
        status = 1;
    }
    writeAll(out, text);
    ::close(out);
    ::_exit(status);
}

} // namespace

std::string runInChild(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return "child failed: no pipe";
    }
    pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return "child failed: no fork";
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        runChild(pipeEnds[1], body);
    }
    ::close(pipeEnds[1]);
    // Ends only when no write end is open, which is why the parent closed its own first.
    std::string text = readAll(pipeEnds[0]);
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // A text already marked by runChild keeps its reason. Otherwise the raw wait status is
        // given: 9 for a child killed by SIGKILL.
        if (text.rfind("child failed:", 0) != 0) {
            text = "child failed: status " + std::to_string(status) + " after '" + text + "'";
        }
    }
    return text;
}

std::string runInChildInDeletedFolder(const std::function<std::string()>& body) {
    TempDir folder;
    std::string gone = folder / "gone";
    if (::mkdir(gone.c_str(), 0755) != 0) {
        return "child failed: mkdir";
    }
    return runInChild([&] {
        // Removing the folder after entering it leaves the child in a working folder without a
        // name; the parent's is untouched.
        if (::chdir(gone.c_str()) != 0 || ::rmdir(gone.c_str()) != 0) {
            return std::string("child failed: chdir or rmdir");
        }
        return body();
    });
}
