// libcups is loaded only by a run that prints (or asks the paper tables for
// --print-options). Without a libcups that can be loaded, or with one that lacks a call,
// such a run ends with status 2 and the loader's reason and leaves nothing, while the runs
// that do not print go on as before. The library is made unloadable for real: /dev/null
// bound over it in a mount namespace of the run's own, or, for the missing calls, another
// library found first under its name through LD_LIBRARY_PATH.

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "sheet_process.hpp"
#include "sheet_run.hpp"
#include "support/file_bytes.hpp"
#include "support/named_case.hpp"
#include "support/private_mounts.hpp"
#include "support/temp_dir.hpp"

namespace {

const std::string FAILURE = "tagsmith-sheet: printing needs libcups2 (the CUPS library): ";
// No print server answers here, so a run that got past the loading would fail otherwise.
const std::string NO_SERVER = "CUPS_SERVER=/nonexistent/cups.sock";

// The file the dynamic loader takes for `soname`.
std::string libraryPath(const char* soname) {
    void* library = dlopen(soname, RTLD_LAZY);
    if (library == nullptr) {
        return "";
    }
    link_map* map = nullptr;
    std::string path = dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 ? map->l_name : "";
    dlclose(library);
    return path;
}

enum class Missing { library, calls };

struct Scene {
    TempDir dir;
    std::string temporaries = dir / "tmp";
    std::string library; // the file the program's loader finds as libcups.so.2
    std::vector<std::string> prefix;
};

// The scene of a run where libcups is `missing`; empty `library` where it cannot be made.
void prepare(Scene& scene, Missing missing) {
    writeFileBytes(scene.dir / "labels.txt",
                   labelFileOf({{"Ana Berg", "12 Elm Street", "Greenfield MA"}}));
    ASSERT_EQ(runCommand({"mkdir", scene.temporaries}).exitCode, 0);
    if (missing == Missing::library) {
        scene.library = libraryPath("libcups.so.2");
        ASSERT_NE(scene.library, "");
        scene.prefix = inPrivateMounts("mount --bind /dev/null '" + scene.library + "'");
    } else {
        // zlib: a shared library that every run loads anyway, and that has no libcups call.
        std::string other = libraryPath("libz.so.1");
        ASSERT_NE(other, "");
        ASSERT_EQ(runCommand({"mkdir", scene.dir / "lib"}).exitCode, 0);
        scene.library = scene.dir / "lib/libcups.so.2";
        ASSERT_EQ(runCommand({"cp", other, scene.library}).exitCode, 0);
        scene.prefix = {"env", "LD_LIBRARY_PATH=" + scene.dir / "lib"};
    }
    scene.prefix.insert(scene.prefix.end(),
                        {"env", "TMPDIR=" + scene.temporaries, NO_SERVER, TAGSMITH_SHEET_BINARY});
}

SheetRun runIn(const Scene& scene, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = scene.prefix;
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runCommand(command, scene.dir.path);
}

bool canHide(Missing missing) {
    return missing == Missing::calls || (geteuid() == 0 && privateMountsWork());
}

struct LoadingCase {
    std::string name;
    Missing missing;
    std::vector<std::string> arguments;
    std::string reason; // after the library's file name in the message
};

class WithoutLibcups : public testing::TestWithParam<LoadingCase> {};

TEST_P(WithoutLibcups, PrintingEndsWithTheLoadersReasonAndLeavesNothing) {
    const LoadingCase& row = GetParam();
    if (!canHide(row.missing)) {
        GTEST_SKIP() << "needs root and a mount namespace of its own to hide libcups";
    }
    Scene scene;
    prepare(scene, row.missing);
    SheetRun run = runIn(scene, row.arguments);

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors.rfind(FAILURE + scene.library + ": " + row.reason, 0), 0u) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_FALSE(fileExists(scene.dir / "out.pdf"));
    EXPECT_EQ(folderListing(scene.temporaries), "");
}

INSTANTIATE_TEST_SUITE_P(
    Loading, WithoutLibcups,
    testing::Values(LoadingCase{"UnloadableToAQueue",
                                Missing::library,
                                {"labels.txt", "-o", "out.pdf", "--printer", "labels"},
                                "file too short"},
                    LoadingCase{"UnloadableToTheDefault",
                                Missing::library,
                                {"labels.txt", "--print"},
                                "file too short"},
                    LoadingCase{"UnloadableForPrintOptions",
                                Missing::library,
                                {"--print-options", "-t", "Avery 5160"},
                                "file too short"},
                    LoadingCase{"WithoutItsCallsToAQueue",
                                Missing::calls,
                                {"labels.txt", "-o", "out.pdf", "--printer", "labels"},
                                "undefined symbol: "},
                    LoadingCase{"WithoutItsCallsForPrintOptions",
                                Missing::calls,
                                {"--print-options", "-t", "Avery 5160"},
                                "undefined symbol: pwgMediaForSize"}),
    CaseName());

class RunsThatDoNotPrint : public testing::TestWithParam<Missing> {};

// Writing a document, and the version, never load libcups: they work without it.
TEST_P(RunsThatDoNotPrint, NeverLoadLibcups) {
    if (!canHide(GetParam())) {
        GTEST_SKIP() << "needs root and a mount namespace of its own to hide libcups";
    }
    Scene scene;
    prepare(scene, GetParam());

    SheetRun version = runIn(scene, {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.errors;
    EXPECT_EQ(version.errors, "");
    SheetRun document = runIn(scene, {"labels.txt", "-o", "out.pdf", "-t", "Avery 5160"});
    EXPECT_EQ(document.exitCode, 0) << document.errors;
    EXPECT_EQ(document.errors, "");
    EXPECT_TRUE(fileExists(scene.dir / "out.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Loading, RunsThatDoNotPrint,
                         testing::Values(Missing::library, Missing::calls),
                         [](const testing::TestParamInfo<Missing>& info) {
                             return info.param == Missing::library ? "LibraryUnloadable"
                                                                   : "LibraryWithoutItsCalls";
                         });

} // namespace
