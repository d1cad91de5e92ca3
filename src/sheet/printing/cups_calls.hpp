#pragma once
// The libcups calls of the printing stage, each of the type of the libcups function of the
// same name. libcups, and the two dozen libraries it brings, are loaded on the first of them,
// so that a run that never talks to a print server (or asks its paper tables) never loads
// them. A libcups that cannot be loaded, or that lacks the call, ends the run (status 2).

// The PPD calls are deprecated for the destination calls, which cannot name a queue's own
// papers (see queue_paper.cpp).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>

namespace cups {

decltype(::cupsAddOption) cupsAddOption;
decltype(::cupsCancelJob2) cupsCancelJob2;
decltype(::cupsCreateJob) cupsCreateJob;
decltype(::cupsEncryption) cupsEncryption;
decltype(::cupsFinishDocument) cupsFinishDocument;
decltype(::cupsFreeDests) cupsFreeDests;
decltype(::cupsFreeOptions) cupsFreeOptions;
decltype(::cupsGetFd) cupsGetFd;
decltype(::cupsGetNamedDest) cupsGetNamedDest;
decltype(::cupsLastErrorString) cupsLastErrorString;
decltype(::cupsServer) cupsServer;
decltype(::cupsStartDocument) cupsStartDocument;
decltype(::cupsWriteRequestData) cupsWriteRequestData;
decltype(::httpClose) httpClose;
decltype(::httpConnect2) httpConnect2;
decltype(::httpError) httpError;
decltype(::httpSetTimeout) httpSetTimeout;
decltype(::ippPort) ippPort;
decltype(::ppdClose) ppdClose;
decltype(::ppdErrorString) ppdErrorString;
decltype(::ppdLastError) ppdLastError;
decltype(::ppdOpenFd) ppdOpenFd;
decltype(::ppdPageSizeLimits) ppdPageSizeLimits;
decltype(::pwgMediaForSize) pwgMediaForSize;

} // namespace cups

#pragma GCC diagnostic pop
