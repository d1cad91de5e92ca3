/*
 * Runs a program in the background and lets a test watch it from outside. Between fork and exec
 * the child sets up its descriptors, working folder, environment, core limit, signals and session,
 * and the test gets back the bare pid, which it has to wait for itself. The same pid leads to the
 * program's open files under /proc for as long as it runs. Beside these stand a maker of long
 * label input and a folder listing in a fixed order.
 */
#include "sheet_process.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sheet_run.hpp"
#include "support/command_line.hpp"
#include "support/eventually.hpp"

namespace {

// The sanitizer build starts slowly; the wait is only an upper bound.
constexpr std::chrono::seconds SLOW_BUILD_WAIT{60};

// In the child, before exec: only async-signal-safe calls.
void setSignals(int ignoredSignal) {
    // An ignored signal stays ignored across exec, so each one is set here and not left as the
    // test had it. With ignoredSignal 0 no number matches and all go to the default.
    for (int signalNumber = 1; signalNumber <= SIGRTMAX; ++signalNumber) {
        if (signalNumber != SIGKILL && signalNumber != SIGSTOP) {
            signal(signalNumber, signalNumber == ignoredSignal ? SIG_IGN : SIG_DFL);
        }
    }
    // The signal mask survives exec too; a signal blocked in the test would never reach the
    // program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// stat follows the /proc link to the open file itself, so a file without a name is measured as
// well. Pipes and devices fail S_ISREG.
bool holdsBytes(const std::filesystem::path& link) {
    struct stat status {};
    return stat(link.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

} // namespace

pid_t startSheet(const SheetStart& start) {
    std::vector<std::string> words{start.binary};
    words.insert(words.end(), start.arguments.begin(), start.arguments.end());
    // Built before the fork, because allocating memory is not async-signal-safe.
    std::vector<char*> argv = argvOf(words);
    // The sanitizer build's runtime would otherwise take the crash signals before the
    // program starts, over what the caller left.
    std::vector<std::string> environment{
        "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0"};
    // The caller's settings come last: putenv replaces an earlier value, so a caller's
    // ASAN_OPTIONS takes the place of the whole line above.
    environment.insert(environment.end(), start.environment.begin(), start.environment.end());
    pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = start.outputFd >= 0 ? start.outputFd : open("/dev/null", O_WRONLY);
        // Opened before chdir, so a relative errorsPath counts from the test's folder, while a
        // relative path to the binary counts from workDir.
        int err = start.errorsPath.empty()
                      ? open("/dev/null", O_WRONLY)
                      : open(start.errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(start.workDir.c_str()) < 0) {
            _exit(127);
        }
        // putenv keeps the pointer itself, so these strings have to live until exec.
        for (std::string& setting : environment) {
            putenv(setting.data());
        }
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        setSignals(start.ignoredSignal);
        setsid();
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

bool waitForTemporaryBytes(pid_t program, const std::string& folder, const std::string& except) {
    std::filesystem::path open = "/proc/" + std::to_string(program) + "/fd";
    return eventually(
        [&] {
            std::error_code gone; // the program ended, or closed the file meanwhile
            for (auto entry = std::filesystem::directory_iterator(open, gone);
                 !gone && entry != std::filesystem::directory_iterator(); entry.increment(gone)) {
                // A deleted or unnamed file still reads as a path in its folder, with " (deleted)"
                // after it. The added slash keeps "/tmp/a" from matching "/tmp/ab". A descriptor
                // closed meanwhile gives an empty target and is passed over.
                std::string target = std::filesystem::read_symlink(entry->path(), gone).string();
                if (target.starts_with(folder + "/") && target != except &&
                    holdsBytes(entry->path())) {
                    return true;
                }
            }
            return false;
        },
        SLOW_BUILD_WAIT);
}

std::string manyLabels(long count) {
    std::vector<std::vector<std::string>> labels;
    for (long label = 0; label < count; ++label) {
        // Label 0 is at 1 Harbor Road, 10000; label 900 is at number 1 again, with 10900. The
        // member number keeps labels distinct.
        labels.push_back({"Member " + std::to_string(label),
                          std::to_string(label % 900 + 1) + " Harbor Road",
                          "Lakeview OH  " + std::to_string(10000 + label % 90000)});
    }
    return labelFileOf(labels);
}

std::string folderListing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) {
        text += name + "\n";
    }
    return text;
}
