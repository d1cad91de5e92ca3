#include "sheet/printing/print_queue.hpp"

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "sheet/base/sheet_error.hpp"
#include "sheet/output/signals.hpp"
#include "sheet/printing/cups_calls.hpp"
#include "sheet/printing/queue_paper.hpp"

namespace {

constexpr int CONNECT_TIMEOUT_MS = 30000;
constexpr std::size_t SEND_SIZE = 64 * 1024;
// How long the document's connection waits on the server before it looks for an ending
// signal noted meanwhile.
constexpr double SIGNAL_LOOK_SECONDS = 0.1;

[[noreturn]] void failPrinting(const std::string& subject, const std::string& what) {
    throw SheetError{OUTPUT_FAILED, subject, what};
}

// The server's reason, as one clause of a message.
std::string lastError() {
    std::string reason = cups::cupsLastErrorString();
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) {
        reason.pop_back();
    }
    return reason;
}

// What went wrong with a request: the connection itself where it broke (libcups would give
// the fault of its attempt to connect again), else the server's answer.
std::string requestFault(http_t* server, const std::string& refused) {
    if (int error = cups::httpError(server); error != 0) {
        return std::string("lost the connection to the print server: ") + std::strerror(error);
    }
    return refused + ": " + lastError();
}

struct DestinationFree {
    void operator()(cups_dest_t* destination) const { cups::cupsFreeDests(1, destination); }
};

std::unique_ptr<http_t, ServerClose> openConnection() {
    return std::unique_ptr<http_t, ServerClose>(
        cups::httpConnect2(cups::cupsServer(), cups::ippPort(), nullptr, AF_UNSPEC,
                           cups::cupsEncryption(), 1, CONNECT_TIMEOUT_MS, nullptr));
}

std::unique_ptr<http_t, ServerClose> connectToServer() {
    std::unique_ptr<http_t, ServerClose> server = openConnection();
    if (!server) {
        failPrinting("print server", std::string("none answers at ") + cups::cupsServer());
    }
    return server;
}

std::string destinationName(http_t* server, const std::string& name) {
    std::unique_ptr<cups_dest_t, DestinationFree> destination(
        cups::cupsGetNamedDest(server, name.empty() ? nullptr : name.c_str(), nullptr));
    if (destination) {
        return destination->name;
    }
    if (name.empty()) {
        failPrinting("--print", "the print server has no default queue; name one with --printer");
    }
    failPrinting(name, "no such queue on the print server");
}

// The queue's PPD, fetched into a file that has no name, so that nothing is left of it
// whatever ends the run; -1 for a queue that has none (a raw queue or a class).
int fetchPpd(http_t* server, const std::string& queue) {
    int fd = memfd_create("queue.ppd", MFD_CLOEXEC);
    if (fd < 0) {
        failPrinting(queue, std::string("its PPD cannot be fetched: ") + std::strerror(errno));
    }
    http_status_t status = cups::cupsGetFd(server, ("/printers/" + queue + ".ppd").c_str(), fd);
    if (status == HTTP_STATUS_OK && lseek(fd, 0, SEEK_SET) == 0) {
        return fd;
    }
    close(fd);
    if (status == HTTP_STATUS_NOT_FOUND) {
        return -1;
    }
    failPrinting(queue, "its PPD cannot be fetched: " + lastError());
}

// The queue's paper for the page; a queue without a PPD is asked for the page's own size.
std::string paperOf(http_t* server, const std::string& queue, const PrintPage& page) {
    int ppd = fetchPpd(server, queue);
    if (ppd < 0) {
        return customPaperName(page);
    }
    try {
        std::string paper = queuePaper(ppd, queue, page);
        close(ppd);
        return paper;
    } catch (...) {
        close(ppd);
        throw;
    }
}

// The document from its start, in pieces as libcups sends them; it stops at an ending
// signal.
bool sendBytes(http_t* server, int fd) {
    std::vector<char> buffer(SEND_SIZE);
    off_t position = 0;
    while (notedSignal() == 0) {
        ssize_t got = pread(fd, buffer.data(), buffer.size(), position);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        if (cups::cupsWriteRequestData(server, buffer.data(), static_cast<std::size_t>(got)) !=
            HTTP_STATUS_CONTINUE) {
            return false;
        }
        position += got;
    }
    return false;
}

// libcups asks this whenever the server keeps it waiting: it gives up at an ending signal.
int waitsOn(http_t*, void*) {
    return notedSignal() == 0 ? 1 : 0;
}

bool sendJobDocument(PrintQueue& queue, int job, const std::string& title,
                     const std::string& format, int fd) {
    http_t* server = queue.server.get();
    cups::httpSetTimeout(server, SIGNAL_LOOK_SECONDS, waitsOn, nullptr);
    return cups::cupsStartDocument(server, queue.name.c_str(), job, title.c_str(), format.c_str(),
                                   1) == HTTP_STATUS_CONTINUE &&
           sendBytes(server, fd) &&
           cups::cupsFinishDocument(server, queue.name.c_str()) <= IPP_STATUS_OK_CONFLICTING &&
           notedSignal() == 0;
}

} // namespace

PrintQueue openPrintQueue(const std::string& name, const PrintPage& page) {
    PrintQueue queue{connectToServer(), "", {}};
    queue.name = destinationName(queue.server.get(), name);
    queue.options = pageOptions(paperOf(queue.server.get(), queue.name, page));
    return queue;
}

int sendDocument(PrintQueue& queue, const std::string& title, const std::string& format, int fd) {
    SignalsNoted noted;
    cups_option_t* options = nullptr;
    int count = 0;
    for (const JobOption& option : queue.options) {
        count = cups::cupsAddOption(option.name.c_str(), option.value.c_str(), count, &options);
    }
    int job =
        cups::cupsCreateJob(queue.server.get(), queue.name.c_str(), title.c_str(), count, options);
    cups::cupsFreeOptions(count, options);
    if (job == 0) {
        failPrinting(queue.name, requestFault(queue.server.get(), "refused the job"));
    }
    if (!sendJobDocument(queue, job, title, format, fd)) {
        std::string reason = requestFault(queue.server.get(), "refused the document");
        std::string cancelled = cancelJob(queue, job);
        if (notedSignal() != 0) {
            // Never shown: the signal ends the run as `noted` goes.
            failPrinting(queue.name, "stopped by a signal; " + cancelled);
        }
        failPrinting(queue.name, reason + "; " + cancelled);
    }
    return job;
}

std::string cancelJob(PrintQueue& queue, int job) {
    queue.server.reset();
    std::string named = "job " + std::to_string(job);
    std::unique_ptr<http_t, ServerClose> server = openConnection();
    if (!server) {
        return named + " could not be cancelled: the print server does not answer";
    }
    if (cups::cupsCancelJob2(server.get(), queue.name.c_str(), job, 0) != IPP_STATUS_OK) {
        return named + " could not be cancelled: " + lastError();
    }
    return named + " is cancelled";
}
