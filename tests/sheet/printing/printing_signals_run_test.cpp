// A run that is stopped as its drawn document goes to the print server: by a signal, which
// ends it by its default action (as while the document is written) once its job is
// cancelled, or by the server dropping the connection (status 2). Nothing is left.

#include <atomic>
#include <csignal>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include "print_server.hpp"
#include "sheet_process.hpp"
#include "support/eventually.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/spawned_program.hpp"

namespace {

constexpr std::chrono::seconds RUN_WAIT{120};
// A document of several hundred kilobytes, drawn for a while.
constexpr long LARGE_DOCUMENT_LABELS = 20000;

// Where the run is stopped: as it waits for its job to be made (the server held), or in
// the middle of its document (the connection held).
enum class Stage { askingForTheJob, inTheDocument };

struct SendingCase {
    std::string name;
    Stage stage;
    int signalNumber; // sent to the program; 0: the connection is dropped instead
    bool withFile;    // -o kept.pdf as well
};

// Whether the process sleeps in poll(2), as libcups waits on its server.
bool waitsOnItsServer(pid_t process) {
    std::string path = "/proc/" + std::to_string(process) + "/syscall";
    std::string call = fileExists(path) ? readFileBytes(path) : "";
    std::vector<long> polls{SYS_ppoll};
#ifdef SYS_poll
    polls.push_back(SYS_poll);
#endif
    for (long number : polls) {
        if (call.starts_with(std::to_string(number) + " ")) {
            return true;
        }
    }
    return false;
}

int unixSocket() {
    return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

bool writeWhole(int fd, const char* bytes, ssize_t count) {
    while (count > 0) {
        ssize_t written = send(fd, bytes, static_cast<std::size_t>(count), MSG_NOSIGNAL);
        if (written <= 0) {
            return false;
        }
        bytes += written;
        count -= written;
    }
    return true;
}

// A go-between on the way to the print server, which passes every connection through
// until one has carried HOLD_AFTER bytes towards the server: the requests before a document
// are small, so that one is in the middle of its document. It then reads no more of it,
// and the program is left with its job made and the rest of its document waiting, until
// `drop` closes that connection.
struct HeldConnection {
    static constexpr long HOLD_AFTER = 128 * 1024;
    struct Pair {
        int program;
        int server;
        long sent;
    };

    std::string path;
    std::string serverPath;
    int listening = unixSocket();
    std::vector<Pair> pairs;
    std::atomic<bool> holding{false};
    std::atomic<bool> dropping{false};
    std::atomic<bool> stopping{false};
    std::thread relay;

    HeldConnection(const std::string& socketPath, const std::string& serverSocket)
        : path(socketPath), serverPath(serverSocket) {
        sockaddr_un address = addressOf(path);
        if (bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listening, 8) != 0) {
            throw std::runtime_error("cannot listen on " + path);
        }
        relay = std::thread([this] { run(); });
    }

    ~HeldConnection() {
        stopping = true;
        relay.join();
        for (const Pair& pair : pairs) {
            close(pair.program);
            close(pair.server);
        }
        close(listening);
    }

    void drop() { dropping = true; }

    bool isHeld(const Pair& pair) const { return pair.sent >= HOLD_AFTER; }

    void accept() {
        int program = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        int server = unixSocket();
        sockaddr_un address = addressOf(serverPath);
        if (program < 0 ||
            connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(program);
            close(server);
            return;
        }
        pairs.push_back({program, server, 0});
    }

    // False once either end has gone.
    bool pass(int from, int to, long& count) {
        char buffer[64 * 1024];
        ssize_t got = read(from, buffer, sizeof buffer);
        count += got > 0 ? got : 0;
        return got > 0 && writeWhole(to, buffer, got);
    }

    void run() {
        while (!stopping) {
            std::vector<pollfd> watched{{listening, POLLIN, 0}};
            for (const Pair& pair : pairs) {
                watched.push_back({isHeld(pair) ? -1 : pair.program, POLLIN, 0});
                watched.push_back({pair.server, POLLIN, 0});
            }
            if (poll(watched.data(), watched.size(), 10) < 0) {
                continue;
            }
            for (std::size_t index = pairs.size(); index-- > 0;) {
                Pair& pair = pairs[index];
                long received = 0;
                bool open = !(dropping && isHeld(pair));
                if (open && watched[1 + 2 * index].revents != 0) {
                    open = pass(pair.program, pair.server, pair.sent);
                    holding = holding || isHeld(pair);
                }
                if (open && watched[2 + 2 * index].revents != 0) {
                    open = pass(pair.server, pair.program, received);
                }
                if (!open) {
                    close(pair.program);
                    close(pair.server);
                    pairs.erase(pairs.begin() + static_cast<long>(index));
                }
            }
            // After the pairs that were watched, so that their places match.
            if (watched[0].revents & POLLIN) {
                accept();
            }
        }
    }
};

// The program, started on a large document, stopped at `stage` of sending it: with its
// print server held (SIGSTOP) as it waits for its job to be made, or with its connection
// held in the middle of its document.
struct StoppedRun {
    PrintServer server;
    std::string temporaries = server.dir / "tmp";
    std::optional<HeldConnection> connection;
    pid_t program = -1;

    StoppedRun(Stage stage, bool withFile) {
        server.addQueue("labels", plainPpd("Letter"));
        writeFileBytes(server.dir / "labels.txt", manyLabels(LARGE_DOCUMENT_LABELS));
        EXPECT_EQ(runCommand({"mkdir", temporaries}).exitCode, 0);
        std::string socket = server.socket;
        if (stage == Stage::inTheDocument) {
            socket = server.dir / "held.sock";
            connection.emplace(socket, server.socket);
        }
        SheetStart start;
        start.arguments = {"labels.txt", "--printer", "labels"};
        if (withFile) {
            start.arguments.insert(start.arguments.end(), {"-o", "kept.pdf"});
        }
        start.workDir = server.dir.path;
        start.environment = {"CUPS_SERVER=" + socket, "CUPS_SERVERROOT=" + (server.dir / "etc"),
                             "HOME=" + server.dir.path, "TMPDIR=" + temporaries};
        start.errorsPath = server.dir / "errors";
        program = startSheet(start);
    }

    // False when the stage did not come within its wait.
    bool stopAt(Stage stage, bool withFile) const {
        if (stage == Stage::inTheDocument) {
            return eventually([&] { return connection->holding.load(); }, RUN_WAIT);
        }
        std::string folder = withFile ? server.dir.path : temporaries;
        // Drawing: the queue is found and its paper known.
        if (!waitForTemporaryBytes(program, folder, server.dir / "labels.txt")) {
            return false;
        }
        kill(server.daemon, SIGSTOP);
        return eventually([&] { return waitsOnItsServer(program); }, RUN_WAIT);
    }

    // A server that reloads closes every connection.
    void dropConnection(Stage stage) {
        if (stage == Stage::inTheDocument) {
            connection->drop();
        } else {
            kill(server.daemon, SIGHUP); // taken once it goes on
        }
    }

    void goOn() const { kill(server.daemon, SIGCONT); }
};

class StoppedSending : public NeedsPrintServer<testing::TestWithParam<SendingCase>> {};

TEST_P(StoppedSending, CancelsTheJobAndLeavesNothing) {
    const SendingCase& row = GetParam();
    StoppedRun run(row.stage, row.withFile);
    bool stopped = run.stopAt(row.stage, row.withFile);
    if (row.signalNumber != 0) {
        kill(run.program, row.signalNumber);
    } else {
        run.dropConnection(row.stage);
    }
    run.goOn();
    ProgramEnd end = waitForEnd(run.program, RUN_WAIT);
    ASSERT_TRUE(stopped);

    std::string errors = readFileBytes(run.server.dir / "errors");
    std::string lost = "tagsmith-sheet: labels: lost the connection to the print server: ";
    if (row.signalNumber != 0) {
        EXPECT_EQ(end.signalNumber, row.signalNumber) << errors;
        EXPECT_EQ(errors, "");
        EXPECT_EQ(run.server.jobEnd(1), "canceled");
    } else if (row.stage == Stage::inTheDocument) {
        EXPECT_EQ(end.exitCode, 2);
        EXPECT_TRUE(errors.starts_with(lost)) << errors;
        EXPECT_TRUE(errors.ends_with("; job 1 is cancelled\n")) << errors;
        EXPECT_EQ(run.server.jobEnd(1), "canceled");
    } else {
        EXPECT_EQ(end.exitCode, 2);
        EXPECT_TRUE(errors.starts_with(lost)) << errors;
        EXPECT_FALSE(std::regex_search(readFileBytes(run.server.dir / "log/error_log"),
                                       std::regex("\\[Job [0-9]+\\] Queued")));
    }
    EXPECT_EQ(folderListing(run.temporaries), "");
    EXPECT_FALSE(fileExists(run.server.dir / "kept.pdf"));
}

INSTANTIATE_TEST_SUITE_P(
    Sending, StoppedSending,
    testing::Values(SendingCase{"InterruptInTheDocument", Stage::inTheDocument, SIGINT, false},
                    SendingCase{"TerminationInTheDocument", Stage::inTheDocument, SIGTERM, false},
                    SendingCase{"HangUpInTheDocumentWithAFile", Stage::inTheDocument, SIGHUP, true},
                    SendingCase{"ConnectionDroppedInTheDocument", Stage::inTheDocument, 0, false},
                    SendingCase{"InterruptAskingForTheJob", Stage::askingForTheJob, SIGINT, false},
                    SendingCase{"ConnectionDroppedAskingForTheJob", Stage::askingForTheJob, 0,
                                false}),
    CaseName());

} // namespace
