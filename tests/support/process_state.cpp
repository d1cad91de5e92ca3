#include "support/process_state.hpp"

#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "support/file_bytes.hpp"

namespace {

// The contents of a file under /proc/<process>/, empty once the process is gone.
std::string procText(pid_t process, const std::string& name) {
    try {
        return readFileBytes("/proc/" + std::to_string(process) + "/" + name);
    } catch (const std::exception&) {
        return "";
    }
}

// The one-letter state in /proc/<process>/stat: after the name, which may hold blanks.
char stateOf(pid_t process) {
    std::string stat = procText(process, "stat");
    std::size_t nameEnd = stat.rfind(") ");
    return nameEnd != std::string::npos && nameEnd + 2 < stat.size() ? stat[nameEnd + 2] : '?';
}

// True once the process sleeps in one of `kernelFunctions`, as /proc/<process>/wchan names
// the function a sleeping process waits in (a running one shows 0).
bool waitUntilAsleepIn(pid_t process, std::initializer_list<std::string_view> kernelFunctions,
                       std::chrono::milliseconds timeout) {
    return eventually(
        [&] {
            std::string sleepsIn = procText(process, "wchan");
            if (stateOf(process) != 'S') {
                return false;
            }
            for (std::string_view function : kernelFunctions) {
                if (sleepsIn == function) {
                    return true;
                }
            }
            return false;
        },
        timeout);
}

} // namespace

std::string withProcessIdIn(const std::string& pidPath, const std::string& commandLine) {
    // $$ of the outer command would be a shell's that forks the program, hence a shell of
    // its own that execs it.
    return "sh -c 'echo $$ > \"$0\"; exec \"$@\"' '" + pidPath + "' " + commandLine;
}

pid_t waitForProcessId(const std::string& pidPath, std::chrono::milliseconds timeout) {
    pid_t process = -1;
    eventually(
        [&] {
            std::string text = fileExists(pidPath) ? readFileBytes(pidPath) : "";
            if (text.empty() || text.back() != '\n') {
                return false;
            }
            process = static_cast<pid_t>(std::atol(text.c_str()));
            return true;
        },
        timeout);
    return process;
}

bool waitUntilStoppedByState(pid_t process, std::chrono::milliseconds timeout) {
    return eventually([&] { return stateOf(process) == 'T'; }, timeout);
}

bool waitUntilWaitingForInput(pid_t process, std::chrono::milliseconds timeout) {
    return waitUntilAsleepIn(process, {"do_sys_poll", "do_select"}, timeout);
}

bool waitUntilWaitingToWrite(pid_t process, std::chrono::milliseconds timeout) {
    // The program waits for room in a poll; a write that blocks waits in the pipe (newer
    // kernels name it anon_pipe_write).
    return waitUntilAsleepIn(process, {"do_sys_poll", "pipe_write", "anon_pipe_write"}, timeout);
}
