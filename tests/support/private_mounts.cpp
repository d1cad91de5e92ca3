/*
 * Wraps a program in shell steps, in a mount namespace if wanted, and probes once whether that
 * works.
 */
#include "support/private_mounts.hpp"

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

std::vector<std::string> underShell(const std::string& before, const std::string& after) {
    // sh takes the word after the script as $0, so the program must come next. A non-empty `after`
    // must end with its own separator, since exit follows it directly.
    return {"sh", "-c", before + " \"$0\" \"$@\"; status=$?; " + after + " exit $status"};
}

std::vector<std::string> inPrivateMounts(const std::string& mounts, const std::string& after) {
    std::vector<std::string> words = {"unshare", "-m"};
    for (const std::string& word :
         underShell("mount --make-rprivate / && " + mounts + " &&", after)) {
        words.push_back(word);
    }
    return words;
}

bool privateMountsWork() {
    static const bool work = [] {
        TempDir probe;
        ProgramOptions options;
        options.workDir = probe.path;
        options.prefix = inPrivateMounts("mount -t tmpfs -o size=4k tmpfs .");
        return runProgram("true", "", options).exitCode == 0;
    }();
    return work;
}
