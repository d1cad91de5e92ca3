#pragma once
// DOS-style file names onto host paths: the device names, the naming rules, the one drive
// C: (the root `/`, its current directory the working directory), `\` and `/` as
// separators, and the lookup of each part ignoring the case of the letters a-z.

#include <string>
#include <string_view>

enum class DeviceName { none, pipe, keyboard, screen, console, serialOrPrinter };

// The device that a name begins with: one of PIPE KYBD SCRN CONS COM1 COM2 LPT1 LPT2 LPT3
// in any letter case, with a colon as the fifth character.
DeviceName deviceNameOf(std::string_view name);

struct HostName {
    int failure;           // 0; BAD_FILE_NAME for a name against the naming rules;
                           // DEVICE_UNAVAILABLE for another drive or no working directory
    std::string path;      // the host path, each part that exists spelled as found on disk
    std::string directory; // the host path of the directory that holds the last part
};

// Whether anything (a file, a folder, a link) stands at the host path.
bool hostEntryExists(const std::string& path);
// Whether the host path leads to a folder, following links.
bool hostIsDirectory(const std::string& path);

// Validates the name against the naming rules (after the caller's test for device names)
// and builds its host path. Touches nothing but the directories it looks parts up in.
HostName resolveDosName(std::string_view name);
