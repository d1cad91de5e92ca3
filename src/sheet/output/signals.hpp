#pragma once
// The run's signals. Every signal whose default action ends the process, and every crash,
// removes the one named temporary (if any) before the process dies by it, so that nothing
// is left beside the output. Signals the caller ignored stay ignored, but for a crash of the
// program's own (a real fault, abort()), which ends it all the same. SIGPIPE and SIGXFSZ
// are ignored, so that a reader that went away and a file size limit show as failed writes.

#include <string>

#include <signal.h>

// Installs the dispositions above; the first thing the program does.
void installSheetSignals();

// Names the temporary that a signal must remove: set once the file has the name, cleared
// as it loses it (removed or renamed), each step with the signals held, so that no signal
// finds the file named and not guarded, nor the guard on a name that is not the run's.
// Names too long for the guard are refused (false).
bool guardTemporary(const std::string& path);
void releaseTemporary();

// While a job is with a print server an ending signal is only noted, so that the job can
// be cancelled first; the signal is acted on as the noting ends (the temporary removed, the
// process ended by it). Crash signals are acted on at once all the same.
struct SignalsNoted {
    SignalsNoted();
    ~SignalsNoted();
    SignalsNoted(const SignalsNoted&) = delete;
    SignalsNoted& operator=(const SignalsNoted&) = delete;
};

// The ending signal noted meanwhile, or 0.
int notedSignal();

// Holds back every signal for its lifetime, for a step and its guard. It holds this
// thread's; an ending signal that another thread takes meanwhile is sent on to this one.
struct SignalsHeld {
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    sigset_t previous;
};
