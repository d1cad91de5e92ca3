#pragma once
// A real terminal for the tests: a detached tmux session on a private server, running one
// shell command at a given size. Tests send keys to it, wait for texts, and read back what
// the pane shows (text, colours, cursor) and how the command ended.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// True when the tmux program can be run (tests GTEST_SKIP without it).
bool tmuxAvailable();

struct TmuxSession {
    std::string folder;     // private folder of the session (status file, scratch files)
    std::string socket;     // the private server's socket, inside the folder (tmux -S)
    std::string statusPath; // the command's exit status is written here when it ends
    int width;
    int height;

    // Starts `command` (a sh command line) in a new session of width x height. The command
    // runs as `sh -c '(<command>); echo $? > statusPath'` with `environment` (NAME=value)
    // added, and TMUX_SESSION_FOLDER naming `folder`; the pane keeps what it showed after
    // the command ended. Throws std::runtime_error when tmux cannot start it.
    TmuxSession(const std::string& command, int width, int height,
                const std::vector<std::string>& environment = {});
    ~TmuxSession(); // kills the session and its server, removes the folder with the socket
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;
};

// Types `text` as it is (tmux send-keys -l).
void sendText(const TmuxSession& session, std::string_view text);
// Presses named keys, e.g. {"Enter"}, {"Left", "Left"}, {"C-c"}, {"F1"}, {"IC"} (Insert).
void sendKeys(const TmuxSession& session, const std::vector<std::string>& keyNames);
// Sends raw bytes to the pane's input, whatever their value (tmux send-keys -H).
void sendBytes(const TmuxSession& session, std::string_view bytes);

using TmuxWait = std::chrono::milliseconds;
constexpr TmuxWait TMUX_DEFAULT_WAIT{10000};

// Resizes the session's window (tmux resize-window); `session.width` and `height` stay the
// size it started with.
void resizeWindow(const TmuxSession& session, int width, int height);

// Waits until the pane shows `text` somewhere; false after `timeout`.
bool waitForText(const TmuxSession& session, std::string_view text,
                 TmuxWait timeout = TMUX_DEFAULT_WAIT);
// Waits until the command has ended (its status was written); false after `timeout`.
bool waitForExit(const TmuxSession& session, TmuxWait timeout = TMUX_DEFAULT_WAIT);
// The exit status the command ended with, once it has ended.
std::optional<int> exitStatus(const TmuxSession& session);

// The pane as plain text: `height` lines, each without trailing blanks, joined by '\n'.
std::string capturePane(const TmuxSession& session);
// The same lines one by one, the top row first.
std::vector<std::string> paneRows(const TmuxSession& session);
// The pane with its colour sequences (capture-pane -e), as tmux gives it.
std::string capturePaneWithColours(const TmuxSession& session);

struct PaneCursor {
    int row;      // 1-based
    int column;   // 1-based
    bool visible; // false while the program hides the cursor
};
PaneCursor paneCursor(const TmuxSession& session);

// One cell of the pane as capture-pane -e shows it. Colours are the terminal's colour
// numbers: 0 to 7 the standard ones, 8 to 15 the bright ones, -1 the default colour.
struct PaneCell {
    std::string glyph; // the character, UTF-8; " " for an empty cell
    int foreground;
    int background;
    bool blink;
};

// Parses the output of capturePaneWithColours into height rows of width cells.
std::vector<std::vector<PaneCell>> parsePaneCells(std::string_view captured, int width, int height);
// capturePaneWithColours parsed into cells.
std::vector<std::vector<PaneCell>> capturePaneCells(const TmuxSession& session);
