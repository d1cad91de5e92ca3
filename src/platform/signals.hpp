#pragma once
// The run's signals. SIGTERM, SIGHUP, SIGTSTP and SIGCONT are only noted by their
// handlers and acted on at a safe point. The program waits only in a poll (ppoll), which
// opens them atomically with the wait, so none is missed just before it. Signals the caller ignored
// stay ignored; SIGINT and SIGQUIT are ignored for the whole run, SIGPIPE and SIGXFSZ so
// that they show as failed writes. A crash (SIGSEGV, SIGBUS, SIGFPE, SIGABRT,
// std::terminate) hands the terminal back before the program dies by it.

// Installs the dispositions above; part of the program's start.
void installSignalHandling();

enum class Readiness { ready, timedOut, interrupted };

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT), `timeoutMs` passed (-1: no
// limit) or a signal came (interrupted). Once a SIGTERM or
// SIGHUP has come, no wait lasts past the short while an ending run still gives a slow
// reader: then it times out. For writes, which act on no signal themselves.
Readiness waitForDescriptor(int fd, short events, int timeoutMs);
// Waits until `fd` takes bytes; false once an ending run has waited long enough.
bool waitUntilWritable(int fd);
// A wait interrupted at once by a signal noted and not yet acted on: for the waits
// that act on signals (keys, the cursor report, pauses).
Readiness waitUnlessSignalled(int fd, short events, int timeoutMs);

// The safe point: a SIGTSTP hands the terminal back and stops as the system would, a
// SIGCONT takes the terminal again, a SIGTERM or SIGHUP throws TerminationSignal (once).
void checkPendingSignals();

// A pause in which signals are acted on as at a safe point, as they come.
void pauseFor(int milliseconds);
