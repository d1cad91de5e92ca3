/*
 * Forwards calls to libcups through pointers looked up at run time. Each wrapper asks resolved for
 * its address and keeps it in a static of its own; resolved takes the library handle from
 * cupsLibrary, which opens it. A missing library or function throws a SheetError from failLoading,
 * so a wrapper can throw until its address is found. The wrappers add no checks: arguments,
 * results and ownership are those of libcups.
 */
#include "sheet/printing/cups_calls.hpp"

#include <dlfcn.h>

#include <string>

#include "sheet/base/sheet_error.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

[[noreturn]] void failLoading() {
    // dlerror gives the latest failure's text and clears it. After a failed load the null handle
    // is kept and dlopen is not tried again, so a later call may find no text; the fixed wording
    // covers that.
    const char* reason = dlerror();
    throw SheetError{OUTPUT_FAILED, "printing needs libcups2 (the CUPS library)",
                     reason != nullptr ? reason : "it cannot be loaded"};
}

// Loaded once, on the first call, and kept to the end of the run.
void* cupsLibrary() {
    // RTLD_NOW makes a library with unresolved symbols fail here and not in the middle of a job.
    // RTLD_LOCAL keeps its names out of the global scope, so they are looked up through this
    // handle.
    static void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        failLoading();
    }
    return library;
}

// `Function` is a plain function type, and the cast trusts it: dlsym knows only the name, so a
// wrong pairing of name and type would compile and misbehave at the call.
template <typename Function> Function* resolved(const char* name) {
    void* symbol = dlsym(cupsLibrary(), name);
    if (symbol == nullptr) {
        failLoading();
    }
    return reinterpret_cast<Function*>(symbol);
}

} // namespace

namespace cups {

int cupsAddOption(const char* name, const char* value, int count, cups_option_t** options) {
    // The leading `::` picks the declaration in the libcups header over the wrapper. decltype
    // reads only its type, so this makes no link-time reference to libcups. If the lookup throws,
    // the static stays unset and the next call tries again.
    static auto* call = resolved<decltype(::cupsAddOption)>("cupsAddOption");
    return call(name, value, count, options);
}

ipp_status_t cupsCancelJob2(http_t* server, const char* name, int job, int purge) {
    static auto* call = resolved<decltype(::cupsCancelJob2)>("cupsCancelJob2");
    return call(server, name, job, purge);
}

// Gives 0 when no job was made; sendDocument tests for it, and deliverDocument starts from 0 to
// tell whether there is a job to cancel.
int cupsCreateJob(http_t* server, const char* name, const char* title, int count,
                  cups_option_t* options) {
    static auto* call = resolved<decltype(::cupsCreateJob)>("cupsCreateJob");
    return call(server, name, title, count, options);
}

http_encryption_t cupsEncryption() {
    static auto* call = resolved<decltype(::cupsEncryption)>("cupsEncryption");
    return call();
}

ipp_status_t cupsFinishDocument(http_t* server, const char* name) {
    static auto* call = resolved<decltype(::cupsFinishDocument)>("cupsFinishDocument");
    return call(server, name);
}

void cupsFreeDests(int count, cups_dest_t* destinations) {
    static auto* call = resolved<decltype(::cupsFreeDests)>("cupsFreeDests");
    call(count, destinations);
}

void cupsFreeOptions(int count, cups_option_t* options) {
    static auto* call = resolved<decltype(::cupsFreeOptions)>("cupsFreeOptions");
    call(count, options);
}

// Writing moves the offset of `fd`, so fetchPpd rewinds it before the PPD is read.
http_status_t cupsGetFd(http_t* server, const char* resource, int fd) {
    static auto* call = resolved<decltype(::cupsGetFd)>("cupsGetFd");
    return call(server, resource, fd);
}

cups_dest_t* cupsGetNamedDest(http_t* server, const char* name, const char* instance) {
    static auto* call = resolved<decltype(::cupsGetNamedDest)>("cupsGetNamedDest");
    return call(server, name, instance);
}

// The text belongs to libcups and a later call may change it, so lastError copies it into a
// string.
const char* cupsLastErrorString() {
    static auto* call = resolved<decltype(::cupsLastErrorString)>("cupsLastErrorString");
    return call();
}

const char* cupsServer() {
    static auto* call = resolved<decltype(::cupsServer)>("cupsServer");
    return call();
}

http_status_t cupsStartDocument(http_t* server, const char* name, int job, const char* title,
                                const char* format, int last) {
    static auto* call = resolved<decltype(::cupsStartDocument)>("cupsStartDocument");
    return call(server, name, job, title, format, last);
}

http_status_t cupsWriteRequestData(http_t* server, const char* buffer, size_t length) {
    static auto* call = resolved<decltype(::cupsWriteRequestData)>("cupsWriteRequestData");
    return call(server, buffer, length);
}

void httpClose(http_t* server) {
    static auto* call = resolved<decltype(::httpClose)>("httpClose");
    call(server);
}

http_t* httpConnect2(const char* host, int port, http_addrlist_t* addresses, int family,
                     http_encryption_t encryption, int blocking, int msec, int* cancel) {
    static auto* call = resolved<decltype(::httpConnect2)>("httpConnect2");
    return call(host, port, addresses, family, encryption, blocking, msec, cancel);
}

int httpError(http_t* server) {
    static auto* call = resolved<decltype(::httpError)>("httpError");
    return call(server);
}

// libcups runs `callback` each time `timeout` seconds pass without an answer, and gives up when it
// returns 0.
void httpSetTimeout(http_t* server, double timeout, http_timeout_cb_t callback, void* data) {
    static auto* call = resolved<decltype(::httpSetTimeout)>("httpSetTimeout");
    call(server, timeout, callback, data);
}

int ippPort() {
    static auto* call = resolved<decltype(::ippPort)>("ippPort");
    return call();
}

void ppdClose(ppd_file_t* ppd) {
    static auto* call = resolved<decltype(::ppdClose)>("ppdClose");
    call(ppd);
}

const char* ppdErrorString(ppd_status_t status) {
    static auto* call = resolved<decltype(::ppdErrorString)>("ppdErrorString");
    return call(status);
}

ppd_status_t ppdLastError(int* line) {
    static auto* call = resolved<decltype(::ppdLastError)>("ppdLastError");
    return call(line);
}

ppd_file_t* ppdOpenFd(int fd) {
    static auto* call = resolved<decltype(::ppdOpenFd)>("ppdOpenFd");
    return call(fd);
}

int ppdPageSizeLimits(ppd_file_t* ppd, ppd_size_t* smallest, ppd_size_t* largest) {
    static auto* call = resolved<decltype(::ppdPageSizeLimits)>("ppdPageSizeLimits");
    return call(ppd, smallest, largest);
}

// Both sides are in hundredths of a millimetre, so A4 is 21000 by 29700. The result stays with
// libcups and is not freed.
pwg_media_t* pwgMediaForSize(int width, int length) {
    static auto* call = resolved<decltype(::pwgMediaForSize)>("pwgMediaForSize");
    return call(width, length);
}

} // namespace cups

#pragma GCC diagnostic pop
