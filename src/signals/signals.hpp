#pragma once
// The run's signals, and their way through the program.
//
// - Noted: SIGTERM, SIGHUP, SIGTSTP, SIGCONT and SIGWINCH are only noted by their handlers.
// - Acted on where the program waits: the waits (a key, room to write, the cursor report,
//   a pause) hold the taken signals back from their check until ppoll opens them
//   atomically with the wait, so none is missed just before it and an idle wait makes no
//   call. A wait for room takes a stop there and then; the key wait and the pauses act on
//   every noted stop and resize (actOnNotedSignals), and so does the label loop after each
//   label. Printing never acts on a signal.
// - Stop: SIGTSTP restores the terminal and stops as the system would; SIGCONT takes the
//   terminal again.
// - Disturbed: a resume and a resize taken leave the terminal showing what others wrote
//   or what the window made of the picture; each is counted (terminalResumesAndResizes), and
//   the console shows its whole screen again at its next wait for a key or label loop
//   point.
// - End: a SIGTERM or SIGHUP noted ends the key wait and the pauses (Noted::ending), and
//   no wait for room lasts past a short while after it (a label-file write then throws
//   EndingWaitOver). Only the stop (driver/stop) takes it and ends the run by it, asked by
//   the label loop, the guarded entry (which also catches EndingWaitOver) and the stop's
//   own steps: it closes the files, restores the terminal and ends the program by that
//   signal.
// - Fatal: every other signal whose default action ends the process (a crash, SIGUSR1,
//   SIGALRM, ...) and std::terminate restore the terminal in the handler from the data
//   handed in (signals/restore), then end the program as they would have.
// Signals the caller ignored stay ignored; SIGINT and SIGQUIT are ignored for the whole
// run, SIGPIPE and SIGXFSZ so that they show as failed writes.

// Installs the dispositions above; part of the program's start.
void installSignalHandling();

enum class Readiness { ready, timedOut, interrupted };

// Waits until `fd` is ready for `events` (POLLIN, POLLOUT), `timeoutMs` passed (-1: no
// limit) or a signal came (interrupted). Once a SIGTERM or SIGHUP has come, no wait lasts
// past the short while an ending run still gives a slow reader: then it times out.
Readiness waitForDescriptor(int fd, short events, int timeoutMs);
// Waits until `fd` takes bytes, taking a stop meanwhile, or until a run that is ending by
// a signal has waited long enough for a reader that takes nothing.
enum class RoomToWrite { ready, endingWaitOver };
RoomToWrite waitUntilWritable(int fd);

// Thrown by a write that an ending run gave up on: not a failure of what was written, but
// the end of the run by that signal (endingSignal), taken at the program's entry.
struct EndingWaitOver {};
// The SIGTERM or SIGHUP the run is ending by, noted or taken; 0 while none came.
int endingSignal();
// A wait interrupted at once by a signal noted and not yet acted on: for the waits
// that act on signals (keys, pauses).
Readiness waitUnlessSignalled(int fd, short events, int timeoutMs);

// A noted SIGTSTP restores the terminal and stops as the system would; a SIGCONT takes
// the terminal again.
void takeNotedStop();
// The resumes and resizes taken so far.
long terminalResumesAndResizes();
// The SIGTERM or SIGHUP noted and not yet taken, now taken (once); 0 when none. Only the
// stop takes it.
int takeNotedTermination();
// The safe point of the waits and the label loop: a SIGTERM or SIGHUP noted is `ending`,
// left for the stop to take; otherwise a noted stop is taken, then a noted resize.
enum class Noted { goOn, ending };
Noted actOnNotedSignals();

// A pause in which signals are acted on as at a safe point, as they come; it ends early
// once a SIGTERM or SIGHUP is noted.
Noted pauseFor(int milliseconds);
