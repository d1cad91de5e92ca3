// DOS-style names onto host paths: device names, the naming rules, the one drive, the
// absolute form and its limit, and the lookup of parts without regard to letter case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "failure/run_error.hpp"
#include "host/dos_name.hpp"
#include "support/as_nobody.hpp"
#include "support/dos_form.hpp"
#include "support/file_bytes.hpp"
#include "support/forked_child.hpp"
#include "support/temp_dir.hpp"

namespace {

// "failure path directory", one line for comparing whole tables at once.
std::string resolved(const std::string& name) {
    // Failure number, path and directory go into one string, so a case that fails must also leave
    // both paths empty to match an outcome given only a number.
    HostName host = resolveDosName(name);
    return std::to_string(host.failure) + " " + host.path + " " + host.directory;
}

// Spaces must sit exactly where resolved() puts them: a bare failure ends in two spaces, one for
// each empty path.
std::string outcome(int failure, const std::string& path = "", const std::string& directory = "") {
    return std::to_string(failure) + " " + path + " " + directory;
}

// Rows for refused names stop after the failure, so their defaults demand an empty path and
// directory from the resolver.
struct NameCase {
    std::string name;
    int failure;
    std::string path = "";
    std::string directory = "";
};

// The name is expanded with the folder's DOS form and the expected paths with its host form, so
// one row such as "@\a\..\b" to "@/b" checks the translation too. The expanded name labels a
// mismatch, since several rows share one call.
void expectResolutions(const std::vector<NameCase>& cases, const TempDir& folder) {
    for (const NameCase& c : cases) {
        std::string name = expandFolder(c.name, dosFormOf(folder.path));
        EXPECT_EQ(resolved(name), outcome(c.failure, expandFolder(c.path, folder.path),
                                          expandFolder(c.directory, folder.path)))
            << name;
    }
}

// The colon must be the fifth character, and text after it does not matter: "pipe:\x" is still the
// pipe, while "PIPEX:" has its colon one place late and "PIP:" one place early. A drive or a space
// in front also shifts the word out of place.
TEST(DeviceName, FiveCharactersWithTheColonLast) {
    const std::pair<std::string, DeviceName> cases[] = {
        {"PIPE:", DeviceName::pipe},
        {"pipe:\\x", DeviceName::pipe},
        {"KYBD:", DeviceName::keyboard},
        {"Scrn:", DeviceName::screen},
        {"cons:", DeviceName::console},
        {"COM1:", DeviceName::serialOrPrinter},
        {"com2:", DeviceName::serialOrPrinter},
        {"LPT1:", DeviceName::serialOrPrinter},
        {"lpt2:", DeviceName::serialOrPrinter},
        {"Lpt3:", DeviceName::serialOrPrinter},
        {"COM3:", DeviceName::none},
        {"LPT4:", DeviceName::none},
        {"PIPE", DeviceName::none},
        {"PIPE\\users.dat", DeviceName::none},
        {"PIPEX:", DeviceName::none},
        {" PIPE:", DeviceName::none},
        {"PIP:", DeviceName::none},
        {"C:\\PIPE:", DeviceName::none},
        {"", DeviceName::none},
    };
    for (const auto& [name, device] : cases) {
        EXPECT_EQ(deviceNameOf(name), device) << name;
    }
}

// A trailing separator makes the directory equal to the path, whereas a trailing "." does not.
// Dots are counted per part, so "a." passes and "b.c." is refused. A doubled separator leaves an
// empty part that ".." can use up: in "\tmp\\..\..\x" the first ".." removes the empty part and
// the second removes "tmp", giving "/x", while "\tmp\..\.." climbs above the root and fails.
TEST(ResolveDosName, NamingRulesAndTheAbsoluteForm) {
    TempDir folder;
    expectResolutions(
        {
            {"@\\users.dat", 0, "@/users.dat", "@"},
            {"@/users.dat", 0, "@/users.dat", "@"},
            {"@\\a/b\\c", 0, "@/a/b/c", "@/a/b"},
            {"@\\a\\.\\b\\.", 0, "@/a/b", "@/a"},
            {"@\\a\\..\\b", 0, "@/b", "@"},
            {"@\\a\\b\\..\\..\\c", 0, "@/c", "@"},
            {"@\\a\\\\b", 0, "@/a/b", "@/a"},
            {"@\\a\\", 0, "@/a", "@/a"},
            {"@\\bbs  \\users.dat", 0, "@/bbs  /users.dat", "@/bbs  "},
            {"@\\a*\\b?c\\d", 0, "@/a*/b?c/d", "@/a*/b?c"},
            {"@\\*\\", 0, "@/*", "@/*"},
            {"@\\.hidden", 0, "@/.hidden", "@"},
            {"@\\averylongname.extension", 0, "@/averylongname.extension", "@"},
            {"@\\a.b.c", BAD_FILE_NAME},
            {"@\\...", BAD_FILE_NAME},
            {"@\\..x\\c", BAD_FILE_NAME},
            {"@\\a.\\b.c.", BAD_FILE_NAME},
            {"@\\a\\b*", BAD_FILE_NAME},
            {"@\\a\\?", BAD_FILE_NAME},
            {"@\\a:b", BAD_FILE_NAME},
            {"@\\a;b\\c", BAD_FILE_NAME},
            {"@\\a|b\\c", BAD_FILE_NAME},
            {"c:\\", 0, "/", "/"},
            {"\\", 0, "/", "/"},
            {"/", 0, "/", "/"},
            {"\\..", BAD_FILE_NAME},
            {"C:\\..\\tmp", BAD_FILE_NAME},
            {"\\tmp\\..\\..", BAD_FILE_NAME},
            {"\\tmp\\\\..\\..\\x", 0, "/x", "/"},
            {"D:\\x", DEVICE_UNAVAILABLE},
            {"z:x", DEVICE_UNAVAILABLE},
            {"1:\\x", BAD_FILE_NAME},
            {":\\x", BAD_FILE_NAME},
            {"C::\\x", BAD_FILE_NAME},
        },
        folder);
}

// No folder has to exist for this, because parts that are not found keep their spelling; just the
// failure number is compared.
TEST(ResolveDosName, ForbiddenBytesAnywhereAndWildcardsOnlyInTheLastPart) {
    const std::string forbidden = "\"+,:;<=>[]|";
    for (int value = 0; value < 256; ++value) {
        char byte = static_cast<char>(value);
        // A separator would split the part in two instead of being a character within it.
        if (byte == '\\' || byte == '/') {
            continue;
        }
        // The range tests use the int, not the char, because bytes from 128 up are negative where
        // char is signed.
        bool isForbidden = value < 32 || value >= 127 || forbidden.find(byte) != std::string::npos;
        bool isWildcard = byte == '*' || byte == '?';
        // Appending the byte as a char keeps a zero byte inside the name, where a C string would
        // end at it. A dot gives "a.b", which has one dot and so is allowed.
        std::string part = std::string("a") + byte + "b";
        EXPECT_EQ(resolveDosName("\\nowhere\\" + part + "\\c").failure,
                  isForbidden ? BAD_FILE_NAME : 0)
            << "byte " << value << " in a folder";
        EXPECT_EQ(resolveDosName("\\nowhere\\" + part).failure,
                  isForbidden || isWildcard ? BAD_FILE_NAME : 0)
            << "byte " << value << " in the last part";
    }
}

// The limit applies to the absolute form, not to the text typed. Six "\." after 120 letters make a
// name of 135 characters that still resolves, but a second trailing separator counts: 3 + 125 + 2
// is 130, one too many.
TEST(ResolveDosName, AbsoluteFormOfAtMost129Characters) {
    const std::string part(126, 'a'); // "C:\" and these: 129 characters
    TempDir folder;
    expectResolutions(
        {
            {"C:\\" + part, 0, "/" + part, "/"},
            {"C:\\" + part + "b", BAD_FILE_NAME},
            {"C:\\" + part.substr(1) + "\\", 0, "/" + part.substr(1), "/" + part.substr(1)},
            {"C:\\" + part.substr(1) + "\\\\", BAD_FILE_NAME},
            {"C:\\" + part.substr(6) + "\\.\\.\\.\\.\\.\\.", 0, "/" + part.substr(6), "/"},
            // Too long on the way, even though ".." shortens it again.
            {"C:\\" + part + "bcd\\..\\x", BAD_FILE_NAME},
        },
        folder);
}

TEST(ResolveDosName, RelativeNamesStartAtTheWorkingDirectory) {
    TempDir folder;
    ASSERT_EQ(mkdir((folder / "BBS").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((folder / "BBS/Data").c_str(), 0755), 0);
    const std::string bbs = folder / "BBS";
    // "C:" and the working directory fill the absolute form up to this many characters.
    const std::size_t roomLeft = 129 - dosFormOf(bbs).size() - 1;
    // The 1 subtracted is the separator before the last part: a working directory whose DOS form
    // has 40 characters leaves room for 88. The form must stay under 129 characters, or the
    // unsigned subtraction wraps round.
    const std::string longest(roomLeft, 'n');
    // ".", "" and a bare "C:" name the working directory itself, with its parent as the directory,
    // unlike a name ending in a separator.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"data", outcome(0, bbs + "/Data", bbs)},
        {"C:data\\x", outcome(0, bbs + "/Data/x", bbs + "/Data")},
        {"..\\bbs", outcome(0, bbs, folder.path)},
        {".", outcome(0, bbs, folder.path)},
        {"", outcome(0, bbs, folder.path)},
        {"C:", outcome(0, bbs, folder.path)},
        {longest, outcome(0, bbs + "/" + longest, bbs)},
        {longest + "n", outcome(BAD_FILE_NAME)},
    };

    // The working directory belongs to the whole process, so it is changed in a child to leave the
    // other tests where they were.
    std::string inChild = runInChild([&] {
        // The message comes back as the child's text, so a failed chdir shows up in the final
        // comparison.
        if (chdir(bbs.c_str()) != 0) {
            return std::string("child failed: chdir");
        }
        std::string lines;
        for (const auto& [name, expected] : cases) {
            lines += resolved(name) + "\n";
        }
        return lines;
    });

    std::string expectedLines;
    for (const auto& [name, expected] : cases) {
        expectedLines += expected + "\n";
    }
    EXPECT_EQ(inChild, expectedLines);
}

// "C:x" has a drive but no separator after it, so it needs the working directory as much as "x"
// does; "\tmp" starts at the root and still resolves.
TEST(ResolveDosName, DeletedWorkingDirectoryLeavesNoDriveForRelativeNames) {
    std::string inChild = runInChildInDeletedFolder(
        [] { return resolved("x") + "\n" + resolved("C:x") + "\n" + resolved("\\tmp"); });

    EXPECT_EQ(inChild, outcome(DEVICE_UNAVAILABLE) + "\n" + outcome(DEVICE_UNAVAILABLE) + "\n" +
                           outcome(0, "/tmp", "/"));
}

TEST(ResolveDosName, PartsFoundWithoutRegardToTheCaseOfLetters) {
    TempDir folder;
    for (const char* directory : {"BBS", "BBS/Data", "both", "`x"}) {
        ASSERT_EQ(mkdir((folder / directory).c_str(), 0755), 0) << directory;
    }
    // Three names in "both" differ just in letter case, so the temporary folder must be on a
    // case-sensitive file system. "USERS.DAT" matches none exactly and gets "Users.dat", since "U"
    // sorts before "u" and "Us" comes first with that letter.
    for (const char* file :
         {"BBS/Data/USERS.DAT", "both/Users.dat", "both/uSERS.DAT", "both/users.dat", "plain"}) {
        writeFileBytes(folder / file, "");
    }
    expectResolutions(
        {
            {"@\\bbs\\DATA\\users.dat", 0, "@/BBS/Data/USERS.DAT", "@/BBS/Data"},
            {"@\\BBS\\..\\bbs\\data", 0, "@/BBS/Data", "@/BBS"},
            // The exact spelling first; else the first in byte order.
            {"@\\both\\users.dat", 0, "@/both/users.dat", "@/both"},
            {"@\\both\\USERS.DAT", 0, "@/both/Users.dat", "@/both"},
            // Only a-z and A-Z pair up: "@" and "`" differ by the same bit.
            {"@\\@x", 0, "@/@x", "@"},
            // Nothing to find: parts keep their spelling.
            {"@\\bbs\\Missing\\Sub", 0, "@/BBS/Missing/Sub", "@/BBS/Missing"},
            {"@\\PLAIN\\Sub", 0, "@/plain/Sub", "@/plain"},
        },
        folder);
}

TEST(ResolveDosName, UnlistableDirectoryKeepsTheSpellingAsTyped) {
    TempDir folder;
    // The unprivileged user must be able to pass through the outer folder to reach "locked".
    ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
    // Mode 0711 lets others enter the folder but not list it, so paths through it work while a
    // search for another spelling cannot.
    ASSERT_EQ(mkdir((folder / "locked").c_str(), 0711), 0);
    ASSERT_EQ(mkdir((folder / "locked/Data").c_str(), 0755), 0);
    std::string locked = folder / "locked";

    // Root ignores these permission bits, so the lookup has to run as another user to meet the
    // refusal.
    std::optional<std::string> asNobody =
        runAsNobody([&] { return resolved(locked + "/Data") + "\n" + resolved(locked + "/DATA"); });
    if (!asNobody) {
        GTEST_SKIP() << "needs root to run a step as an unprivileged user";
    }

    // "DATA" stays as typed although "Data" exists, and the failed listing is not reported as a
    // failure of the name.
    EXPECT_EQ(*asNobody,
              outcome(0, locked + "/Data", locked) + "\n" + outcome(0, locked + "/DATA", locked));
}

} // namespace
