#pragma once
// A print server's queue, through libcups: found and asked for the page's paper before the
// document is drawn, then sent the finished document as one job. The server is the user's
// (CUPS_SERVER, client.conf, else the local one).

#include <memory>
#include <string>
#include <vector>

#include "sheet/printing/cups_calls.hpp"
#include "sheet/printing/paper_sizes.hpp"

struct ServerClose {
    void operator()(http_t* server) const { cups::httpClose(server); }
};

struct PrintQueue {
    std::unique_ptr<http_t, ServerClose> server;
    std::string name;
    std::vector<JobOption> options; // the page's paper, no scaling, no turning
};

// Connects to the server and finds the queue `name` (empty: the user's default
// destination) and its paper for the page. Throws a SheetError (status 2) when there is
// no server, no such queue or no such paper.
PrintQueue openPrintQueue(const std::string& name, const PrintPage& page);

// Sends the document in `fd` (read from its start; its MIME type `format`) as one job
// titled `title`, and gives the job's number once the server has taken the whole of it.
// Throws a SheetError (status 2) when the server refuses the job or the document; a job
// that was created is cancelled then.
int sendDocument(PrintQueue& queue, const std::string& title, const std::string& format, int fd);

// Cancels the job `job` of the queue, over a connection of its own (the queue's own may
// have stopped in the middle of a request, or be gone; it is closed). Gives what became
// of it for a message: "job N is cancelled", or why it could not be.
std::string cancelJob(PrintQueue& queue, int job);
