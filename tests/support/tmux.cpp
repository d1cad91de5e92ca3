/*
 * Runs shell commands inside a private tmux server, types into their pane and reads back what it
 * shows. Each operation is a separate run of the tmux client, which finds the server through the
 * socket in the session's folder. The command's exit status comes by another way, a file in that
 * folder, while the pane stays open for captures. Waits repeat a capture or a look at that file
 * until it fits or time runs out. For colours and blinking, the captured escape sequences are
 * parsed into a grid of cells.
 */
#include "support/tmux.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/command_line.hpp"
#include "support/eventually.hpp"
#include "support/file_bytes.hpp"
#include "support/hex.hpp"

namespace {

// One fixed name is enough, since each session has a server of its own.
constexpr const char* SESSION = "t";

struct ToolRun {
    int status; // exit status, -1 when it could not run
    std::string output;
};

// Runs a program with `arguments` (no shell), collecting its standard output. The output
// goes through a file, not a pipe: a tmux server started by the call keeps its standard
// output open, and a pipe would never end.
ToolRun runTool(std::vector<std::string> arguments) {
    char outputPath[] = "/tmp/tagsmith-tmux-output-XXXXXX";
    int output = mkstemp(outputPath);
    if (output < 0) {
        return {-1, {}};
    }
    // The open descriptor keeps the file usable without its name, so nothing is left in /tmp,
    // whichever way the call ends.
    unlink(outputPath);
    std::vector<char*> argv = argvOf(arguments);
    pid_t child = fork();
    if (child < 0) {
        close(output);
        return {-1, {}};
    }
    if (child == 0) {
        int nothing = open("/dev/null", O_RDWR);
        dup2(nothing, 0);
        dup2(output, 1);
        dup2(nothing, 2);
        unsetenv("TMUX"); // a test run from inside tmux still gets its own server
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::string captured;
    char buffer[4096];
    ssize_t got = 0;
    // The child shares this descriptor's file offset, which its writes have moved to the end.
    // Reading at explicit positions starts from 0 all the same.
    while ((got = pread(output, buffer, sizeof buffer, static_cast<off_t>(captured.size()))) > 0) {
        captured.append(buffer, static_cast<std::size_t>(got));
    }
    close(output);
    // A tool that cannot be executed gives 127 from the child; -1 means that it was ended by a
    // signal or that no child was made.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, captured};
}

ToolRun runTmux(const TmuxSession& session, std::vector<std::string> arguments) {
    // The socket keeps these calls away from the user's own tmux server, and /dev/null in place of
    // a configuration file keeps personal settings out.
    std::vector<std::string> all = {"tmux", "-S", session.socket, "-f", "/dev/null"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runTool(std::move(all));
}

// Single quotes protect everything but a single quote, which is written by closing the quotes,
// adding an escaped one and opening them again: it's becomes 'it'\''s'.
std::string quoteForShell(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

} // namespace

bool tmuxAvailable() {
    // Asking for the version needs no server, so this leaves nothing running.
    return runTool({"tmux", "-V"}).status == 0;
}

TmuxSession::TmuxSession(const std::string& command, int width_, int height_,
                         const std::vector<std::string>& environment)
    : width(width_), height(height_) {
    char pattern[] = "/tmp/tagsmith-tmux-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    folder = pattern;
    socket = folder + "/socket";
    statusPath = folder + "/status";
    // The parentheses make a subshell, so an `exit` in the command ends just that and its status
    // is still written. They stand on lines of their own so that a comment at the end of the
    // command cannot swallow the closing one. The status is written under another name and moved,
    // so exitStatus finds either no file or a complete one.
    std::string wrapped = "(\n" + command + "\n)\necho $? > " + quoteForShell(statusPath + ".new") +
                          " && mv " + quoteForShell(statusPath + ".new") + " " +
                          quoteForShell(statusPath) + "\nexec sleep 86400";
    // The shell stays after the command (sleeping, until the session is killed), so that
    // the pane keeps what the command left on it.
    std::vector<std::string> arguments = {"start-server",
                                          ";",
                                          "set-option",
                                          "-g",
                                          "status",
                                          "off",
                                          ";",
                                          "new-session",
                                          "-d",
                                          "-s",
                                          SESSION,
                                          "-x",
                                          std::to_string(width),
                                          "-y",
                                          std::to_string(height),
                                          "env",
                                          "TMUX_SESSION_FOLDER=" + folder};
    // These NAME=value words must stand between `env` and `sh`: `env` takes the first word without
    // an equals sign as the program to run.
    arguments.insert(arguments.end(), environment.begin(), environment.end());
    arguments.insert(arguments.end(), {"sh", "-c", wrapped});
    if (runTmux(*this, arguments).status != 0) {
        // A constructor that throws gets no destructor call, so the folder has to be removed here.
        std::filesystem::remove_all(folder);
        throw std::runtime_error("tmux could not start the session");
    }
}

TmuxSession::~TmuxSession() {
    // The server goes first, as its socket lies in the folder; killing it also ends the shell that
    // sleeps in the pane.
    runTmux(*this, {"kill-server"});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void sendText(const TmuxSession& session, std::string_view text) {
    // With -l tmux types the text as it is: "Enter" arrives as five letters, not as the key.
    runTmux(session, {"send-keys", "-t", SESSION, "-l", std::string(text)});
}

// Without -l tmux looks each word up as a key name, so "Enter" or "Up" presses that key.
void sendKeys(const TmuxSession& session, const std::vector<std::string>& keyNames) {
    std::vector<std::string> arguments = {"send-keys", "-t", SESSION};
    arguments.insert(arguments.end(), keyNames.begin(), keyNames.end());
    runTmux(session, arguments);
}

void sendBytes(const TmuxSession& session, std::string_view bytes) {
    // With -H each argument is one byte in hexadecimal: ESC [ D goes out as the three words 1b, 5b
    // and 44. This carries bytes that have no key name.
    std::vector<std::string> arguments = {"send-keys", "-t", SESSION, "-H"};
    for (char byte : bytes) {
        arguments.push_back(hexOf(std::string_view(&byte, 1)));
    }
    runTmux(session, arguments);
}

// Changes the tmux window alone. The session's own width and height stay as they are, and captures
// go on using them for the size of their results.
void resizeWindow(const TmuxSession& session, int width, int height) {
    if (runTmux(session, {"resize-window", "-t", SESSION, "-x", std::to_string(width), "-y",
                          std::to_string(height)})
            .status != 0) {
        throw std::runtime_error("tmux could not resize the window");
    }
}

bool waitForText(const TmuxSession& session, std::string_view text, TmuxWait timeout) {
    // The text is sought in the whole capture, where rows are joined by line feeds and have lost
    // their trailing blanks. Text that runs over two rows, or ends in blanks at the end of a row,
    // has to be given in that form.
    return eventually([&] { return capturePane(session).find(text) != std::string::npos; },
                      timeout);
}

bool waitForExit(const TmuxSession& session, TmuxWait timeout) {
    // The status file is the sign, not the end of the session, which goes on so that the pane can
    // still be read.
    return eventually([&] { return exitStatus(session).has_value(); }, timeout);
}

std::optional<int> exitStatus(const TmuxSession& session) {
    if (!fileExists(session.statusPath)) {
        return std::nullopt;
    }
    // The file holds what `echo` wrote, such as "3" and a line feed; atoi stops at the line feed.
    return std::atoi(readFileBytes(session.statusPath).c_str());
}

// Gives `height` rows joined by line feeds, whatever tmux printed, so that captures can be
// compared as whole strings. Surplus rows are dropped and absent ones are added as empty.
std::string capturePane(const TmuxSession& session) {
    std::string captured = runTmux(session, {"capture-pane", "-p", "-t", SESSION}).output;
    std::string result;
    int lines = 0;
    std::size_t start = 0;
    while (lines < session.height && start <= captured.size()) {
        std::size_t end = captured.find('\n', start);
        if (end == std::string::npos) {
            end = captured.size();
        }
        std::string line = captured.substr(start, end - start);
        // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole row is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        result += (lines > 0 ? "\n" : "") + line;
        ++lines;
        start = end + 1;
    }
    // With a height of 3 and an empty capture, the loop above gives one empty row and this adds
    // two line feeds, which makes three rows.
    for (; lines < session.height; ++lines) {
        result += "\n";
    }
    return result;
}

std::vector<std::string> paneRows(const TmuxSession& session) {
    std::vector<std::string> rows;
    std::istringstream lines(capturePane(session));
    for (std::string row; std::getline(lines, row);) {
        rows.push_back(row);
    }
    // getline gives no row for an empty one after the last line feed: "a\nb\n" at height 3 yields
    // two rows, and the resize restores the third.
    rows.resize(static_cast<std::size_t>(session.height));
    return rows;
}

std::string capturePaneWithColours(const TmuxSession& session) {
    // With -e tmux keeps the escape sequences for colours and attributes in the text, in the form
    // that parsePaneCells reads.
    return runTmux(session, {"capture-pane", "-p", "-e", "-t", SESSION}).output;
}

PaneCursor paneCursor(const TmuxSession& session) {
    std::string shown = runTmux(session, {"display-message", "-p", "-t", SESSION,
                                          "#{cursor_x} #{cursor_y} #{cursor_flag}"})
                            .output;
    int x = 0;
    int y = 0;
    int flag = 0;
    if (std::sscanf(shown.c_str(), "%d %d %d", &x, &y, &flag) != 3) {
        throw std::runtime_error("tmux did not tell the cursor position");
    }
    // tmux counts from 0 and the result from 1, row first: "4 0 1" becomes row 1, column 5,
    // visible.
    return {y + 1, x + 1, flag != 0};
}

namespace {

// The state that SGR sequences build up; -1 stands for the terminal's default colour.
struct PaneAttributes {
    int foreground = -1;
    int background = -1;
    bool blink = false;
};

// Applies one SGR parameter list ("31;5", "0", "") to the attributes.
void applySgr(PaneAttributes& attributes, std::string_view parameters) {
    std::vector<int> numbers;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = parameters.find(';', start);
        // For the last part `end` is npos, so the length is huge and substr cuts it at the end of
        // the text.
        std::string_view part = parameters.substr(start, end - start);
        // An empty parameter counts as 0, so ESC [ m resets just as ESC [ 0 m does.
        numbers.push_back(part.empty() ? 0 : std::atoi(std::string(part).c_str()));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    // Numbers apply from left to right: "0;31" first resets everything, then sets foreground 1.
    // Codes without a branch, such as 1 for bold, change nothing.
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        int n = numbers[i];
        if (n == 0) {
            attributes = PaneAttributes{};
        } else if (n == 5) {
            attributes.blink = true;
        } else if (n == 25) {
            attributes.blink = false;
        } else if (n >= 30 && n <= 37) {
            attributes.foreground = n - 30;
        } else if (n == 39) {
            attributes.foreground = -1;
        } else if (n >= 40 && n <= 47) {
            attributes.background = n - 40;
        } else if (n == 49) {
            attributes.background = -1;
        } else if (n >= 90 && n <= 97) {
            // Bright colours follow the eight plain ones: 91 gives 9, where 31 gives 1.
            attributes.foreground = n - 90 + 8;
        } else if (n >= 100 && n <= 107) {
            attributes.background = n - 100 + 8;
        } else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
            (n == 38 ? attributes.foreground : attributes.background) = numbers[i + 2];
            // Steps over the 5 and the colour index. Read as codes of their own, the fives in
            // "38;5;5" would switch blinking on.
            i += 2;
        } else if ((n == 38 || n == 48) && i + 4 < numbers.size() && numbers[i + 1] == 2) {
            i += 4; // direct colours are not used by the program
        }
    }
}

// Tells from the first byte how many bytes the character takes: 0x41 gives 1, 0xC3 gives 2, 0xE2
// gives 3. A stray continuation byte also gives 1, so the parser still moves on.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

} // namespace

std::vector<std::vector<PaneCell>> parsePaneCells(std::string_view captured, int width,
                                                  int height) {
    // Starts from a full grid of blank cells in default colours, so rows and columns that the
    // capture leaves out still have a value.
    std::vector<std::vector<PaneCell>> rows(
        static_cast<std::size_t>(height),
        std::vector<PaneCell>(static_cast<std::size_t>(width), PaneCell{" ", -1, -1, false}));
    // Kept outside the loop, because an attribute lasts over line ends until another sequence
    // changes it.
    PaneAttributes attributes;
    std::size_t row = 0;
    std::size_t column = 0;
    std::size_t i = 0;
    while (i < captured.size() && row < rows.size()) {
        unsigned char byte = static_cast<unsigned char>(captured[i]);
        if (byte == '\n') {
            ++row;
            column = 0;
            ++i;
        } else if (byte == 0x1B && i + 1 < captured.size() && captured[i + 1] == '[') {
            std::size_t end = i + 2;
            // A control sequence ends at the first byte from 0x40 to 0x7E: in ESC [ 31 m that is
            // the m, and "31" goes to applySgr. Sequences with another final byte are skipped and
            // take up no column.
            while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7E)) {
                ++end;
            }
            if (end < captured.size() && captured[end] == 'm') {
                applySgr(attributes, captured.substr(i + 2, end - i - 2));
            }
            i = end + 1;
        } else {
            // Cut to what is left, so that a character broken off at the end of the capture does
            // not carry `i` past it.
            std::size_t length = std::min(utf8Length(byte), captured.size() - i);
            // Characters beyond the width are read but not stored, which keeps the parser in step
            // up to the next line feed.
            if (column < rows[row].size()) {
                rows[row][column] =
                    PaneCell{std::string(captured.substr(i, length)), attributes.foreground,
                             attributes.background, attributes.blink};
            }
            ++column;
            i += length;
        }
    }
    return rows;
}

std::vector<std::vector<PaneCell>> capturePaneCells(const TmuxSession& session) {
    return parsePaneCells(capturePaneWithColours(session), session.width, session.height);
}
