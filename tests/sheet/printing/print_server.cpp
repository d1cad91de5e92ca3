/*
 * Writes the configuration of a private cupsd as text, starts the server as a child process and
 * drives it with client commands whose environment points at its socket. Construction goes from
 * folders to configuration files to the server, and queues can be added once the socket is there.
 * The fate of a job is read back from the server's error log, by the job number the program under
 * test printed. The destructor ends the server and collects it before the folder member is
 * destroyed.
 */
#include "print_server.hpp"

#include <regex>
#include <stdexcept>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/eventually.hpp"
#include "support/file_bytes.hpp"

namespace {

const std::string PPD_HEADER = "*PPD-Adobe: \"4.3\"\n"
                               "*FormatVersion: \"4.3\"\n"
                               "*FileVersion: \"1.0\"\n"
                               "*LanguageVersion: English\n"
                               "*LanguageEncoding: ISOLatin1\n"
                               "*PCFileName: \"PLAIN.PPD\"\n"
                               "*Manufacturer: \"Test\"\n"
                               "*Product: \"(Plain PDF)\"\n"
                               "*ModelName: \"Plain PDF\"\n"
                               "*ShortNickName: \"Plain PDF\"\n"
                               "*NickName: \"Plain PDF\"\n"
                               "*PSVersion: \"(3010) 0\"\n";

const std::string CUSTOM_SIZES = "*VariablePaperSize: True\n"
                                 "*MaxMediaWidth: \"1000\"\n"
                                 "*MaxMediaHeight: \"2000\"\n"
                                 "*CustomPageSize True: \"\"\n"
                                 "*ParamCustomPageSize Width: 1 points 36 1000\n"
                                 "*ParamCustomPageSize Height: 2 points 36 2000\n"
                                 "*ParamCustomPageSize WidthOffset: 3 points 0 0\n"
                                 "*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
                                 "*ParamCustomPageSize Orientation: 5 int 0 0\n";

// `defaultPaper` has to be Letter or A4, the two papers listed here. The margins are 0 and the
// imageable areas cover the whole paper, so a page can be printed to its edges.
std::string papers(const std::string& defaultPaper) {
    return "*HWMargins: 0 0 0 0\n"
           "*OpenUI *PageSize: PickOne\n"
           "*DefaultPageSize: " +
           defaultPaper +
           "\n"
           "*PageSize Letter: \"\"\n"
           "*PageSize A4: \"\"\n"
           "*CloseUI: *PageSize\n"
           "*ImageableArea Letter: \"0 0 612 792\"\n"
           "*ImageableArea A4: \"0 0 595.28 841.89\"\n"
           "*PaperDimension Letter: \"612 792\"\n"
           "*PaperDimension A4: \"595.28 841.89\"\n";
}

// FileDevice Yes is what lets addQueue use file: devices, which cupsd otherwise refuses.
std::string filesConfiguration(const std::string& dir) {
    return "ServerRoot " + dir + "/etc\nRequestRoot " + dir + "/spool\nTempDir " + dir +
           "/spool/tmp\nCacheDir " + dir + "/cache\nStateDir " + dir + "/run\nErrorLog " + dir +
           "/log/error_log\nAccessLog " + dir + "/log/access_log\nPageLog " + dir +
           "/log/page_log\nPrintcap " + dir + "/run/printcap\nFileDevice Yes\n";
}

// Anyone may do anything: the socket lies in the test's own folder.
std::string serverConfiguration(const std::string& socket) {
    // The debug level is needed by jobArguments: the filters' argv lines are logged at that level.
    return "LogLevel debug\nListen " + socket +
           "\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\nDefaultAuthType None\n"
           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
}

// A root cupsd runs the filters as the user lp, which must pass through the folders and
// write the queues' files.
void makeFolder(const std::string& path, mode_t mode) {
    // The umask can take bits from mkdir's mode, so chmod sets it exactly: under umask 077, 0755
    // would come out as 0700.
    if (mkdir(path.c_str(), mode) != 0 || chmod(path.c_str(), mode) != 0) {
        throw std::runtime_error("cannot make " + path);
    }
}

} // namespace

std::string plainPpd(const std::string& defaultPaper, bool customSizes) {
    // The "-" in the filter line names no program, so PDF reaches the device unconverted.
    return PPD_HEADER + "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n" +
           papers(defaultPaper) + (customSizes ? CUSTOM_SIZES : "");
}

std::string noPdfPpd() {
    return PPD_HEADER +
           "*cupsFilter2: \"application/x-tagsmith-none application/x-tagsmith-none 0 -\"\n" +
           papers("Letter") + CUSTOM_SIZES;
}

bool havePrintServer() {
    return access(CUPSD, X_OK) == 0 && access(LPADMIN, X_OK) == 0;
}

PrintServer::PrintServer() {
    chmod(dir.path.c_str(), 0711);
    // Parents stand before their children, because mkdir makes one level at a time.
    for (const char* folder : {"etc", "etc/ppd", "spool", "spool/tmp", "cache", "run", "log"}) {
        makeFolder(dir / folder, 0755);
    }
    makeFolder(dir / "out", 0777);
    writeFileBytes(dir / "cups-files.conf", filesConfiguration(dir.path));
    writeFileBytes(dir / "cupsd.conf", serverConfiguration(socket));
    std::string configuration = dir / "cupsd.conf";
    std::string files = dir / "cups-files.conf";
    // Kept for the child: if the test dies before prctl is called, no death signal will come, and
    // a changed parent is the only sign of it.
    pid_t test = getpid();
    daemon = fork();
    if (daemon < 0) {
        throw std::runtime_error("fork failed");
    }
    if (daemon == 0) {
        // A test ended by its timeout must not leave its server running, holding the
        // test's output open.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != test) {
            _exit(127);
        }
        // With -f cupsd stays in the foreground, so `daemon` remains the server's own process
        // number, which the destructor signals and waits for.
        execl(CUPSD, CUPSD, "-f", "-c", configuration.c_str(), "-s", files.c_str(), nullptr);
        _exit(127);
    }
    // A failed exec also shows here, as a socket that never appears.
    if (!eventually([this] { return access(socket.c_str(), F_OK) == 0; })) {
        throw std::runtime_error("cupsd did not open " + socket);
    }
}

PrintServer::~PrintServer() {
    // A stopped process keeps SIGTERM pending until it is continued. Without the SIGCONT after it,
    // waitpid would block for good.
    kill(daemon, SIGTERM);
    kill(daemon, SIGCONT); // a test that held it and failed before letting it go
    int status = 0;
    waitpid(daemon, &status, 0);
}

// The command comes after these settings, so one that starts with its own env can still replace
// CUPS_SERVER, as a test of an absent server does.
std::vector<std::string> PrintServer::clientWords(const std::vector<std::string>& command) const {
    // CUPS_SERVERROOT keeps the system's client.conf and lpoptions out of the test.
    std::vector<std::string> words{"env", "CUPS_SERVER=" + socket,
                                   "CUPS_SERVERROOT=" + (dir / "etc"), "HOME=" + dir.path};
    words.insert(words.end(), command.begin(), command.end());
    return words;
}

SheetRun PrintServer::runClient(const std::vector<std::string>& command) const {
    return runCommand(clientWords(command), dir.path);
}

SheetRun PrintServer::runSheet(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{TAGSMITH_SHEET_BINARY};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runClient(command);
}

void PrintServer::addQueue(const std::string& name, const std::string& ppd) {
    std::string ppdPath = dir / (name + ".ppd");
    writeFileBytes(ppdPath, ppd);
    chmod(ppdPath.c_str(), 0644);
    // After -p, -E enables the queue and makes it accept jobs; before it, the same letter would
    // ask for encryption. With abort-job a failed job reaches an end that jobEnd can find, instead
    // of stopping the queue.
    SheetRun added = runClient({LPADMIN, "-p", name, "-E", "-v", "file://" + printedPath(name),
                                "-P", ppdPath, "-o", "printer-error-policy=abort-job"});
    if (added.exitCode != 0) {
        throw std::runtime_error("lpadmin failed: " + added.errors);
    }
}

// Reads the whole log again at each try. The bracket after the number keeps job 1 from matching
// the lines of job 12.
std::optional<std::string> PrintServer::jobEnd(int job) const {
    std::regex ending("\\[Job " + std::to_string(job) +
                      "\\] Job (completed|aborted|stopped|canceled)");
    std::smatch found;
    // Declared outside the lambda because `found` points into this string and is read after the
    // wait.
    std::string log;
    bool ended = eventually([&] {
        log = fileExists(dir / "log/error_log") ? readFileBytes(dir / "log/error_log") : "";
        return std::regex_search(log, found, ending);
    });
    if (!ended) {
        return std::nullopt;
    }
    return found[1].str();
}

// Reads the log once without waiting, so call it after jobEnd has seen the job finish. Each
// argument becomes a line such as argv[3]="labels.txt", and quotes inside a value are kept, since
// the match runs to the last quote on the line.
std::string PrintServer::jobArguments(int job) const {
    std::string log = readFileBytes(dir / "log/error_log");
    std::string text;
    std::regex argument("\\[Job " + std::to_string(job) + "\\] (argv\\[[0-9]+\\]=\"[^\n]*\")");
    for (std::sregex_iterator at(log.begin(), log.end(), argument), end; at != end; ++at) {
        text += (*at)[1].str() + "\n";
    }
    return text;
}

// CUPS numbers jobs from 1, so 0 cannot be mistaken for a real job.
int jobNumberOf(const std::string& errors) {
    std::smatch found;
    if (!std::regex_search(errors, found, std::regex("took the document as job ([0-9]+)"))) {
        return 0;
    }
    return std::stoi(found[1].str());
}
