#include "signals/signals.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <exception>

#include <poll.h>
#include <signal.h>

#include "signals/restore.hpp"

namespace {

constexpr long NS_PER_MS = 1'000'000;
// How long an ending run still waits for a reader that is merely slow, so that an output
// nobody reads cannot hold the end.
constexpr long ENDING_WAIT_NS = SLOW_READER_WAIT_MS * NS_PER_MS;
constexpr long NS_PER_S = 1'000'000'000;

constexpr int TAKEN_SIGNALS[] = {SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int IGNORED_SIGNALS[] = {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ};
// Every other signal whose default action ends the process: the crashes, and those the
// program has no use for. Each restores the terminal first, then ends the program as it
// would have. (SIGKILL and SIGSTOP cannot be taken; SIGXFSZ is ignored above.)
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGABRT,  SIGILL,  SIGTRAP,
                                 SIGSYS,  SIGXCPU, SIGUSR1, SIGUSR2,  SIGALRM, SIGVTALRM,
                                 SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

// The first SIGTERM or SIGHUP: once it came, the run is ending. The stop takes it once.
volatile std::sig_atomic_t endingSignalNumber = 0;
volatile std::sig_atomic_t terminationTaken = 0;
volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;
long resumesAndResizes = 0; // resumes and resizes taken, on the main flow only
timespec endingDeadline{};

sigset_t takenSignals; // held back from the check before a wait until the wait itself
sigset_t waitingMask;  // the mask inside a wait: the taken ones open
bool handlingInstalled = false;

timespec now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time;
}

long nanosecondsUntil(const timespec& deadline) {
    timespec current = now();
    return (deadline.tv_sec - current.tv_sec) * NS_PER_S + (deadline.tv_nsec - current.tv_nsec);
}

timespec inNanoseconds(long nanoseconds) {
    timespec time = now();
    time.tv_nsec += nanoseconds;
    time.tv_sec += time.tv_nsec / NS_PER_S;
    time.tv_nsec %= NS_PER_S;
    return time;
}

extern "C" void noteSignal(int signalNumber) {
    if (signalNumber == SIGTSTP) {
        stopRequested = 1;
    } else if (signalNumber == SIGCONT) {
        continued = 1;
    } else if (signalNumber == SIGWINCH) {
        resized = 1;
    } else if (endingSignalNumber == 0) {
        endingDeadline = inNanoseconds(ENDING_WAIT_NS);
        std::atomic_signal_fence(std::memory_order_release); // the deadline before the flag
        endingSignalNumber = signalNumber;
    }
}

// The terminal is restored with async-signal-safe calls only, then the signal's default
// action ends the program when the handler returns.
extern "C" void restoreTerminalAndDie(int signalNumber) {
    letGoOfTerminal();
    std::raise(signalNumber);
}

[[noreturn]] void restoreTerminalAndAbort() {
    letGoOfTerminal();
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

// A SIGTERM or SIGHUP came that the stop has not taken yet.
bool terminationNoted() {
    return endingSignalNumber != 0 && terminationTaken == 0;
}

bool callerIgnores(int signalNumber) {
    struct sigaction found {};
    sigaction(signalNumber, nullptr, &found);
    return found.sa_handler == SIG_IGN;
}

// The taken signals never interrupt one another's handler.
void setHandler(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = takenSignals;
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

// SIGTERM and SIGHUP interrupt a write that blocks (a standard output shared with the
// caller), so that the ending's deadline holds there too; the others restart it.
int handlerFlags(int signalNumber) {
    return signalNumber == SIGTERM || signalNumber == SIGHUP ? 0 : SA_RESTART;
}

// A stack of its own for the fatal signals' handler: a stack that overflowed still
// restores the terminal.
void setCrashStack() {
    static char crashStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = crashStack;
    stack.ss_size = sizeof crashStack;
    sigaltstack(&stack, nullptr);
}

void installFatalHandler(int signalNumber) {
    if (!callerIgnores(signalNumber)) {
        setHandler(signalNumber, restoreTerminalAndDie, SA_RESETHAND | SA_ONSTACK);
    }
}

// Stops as SIGTSTP's default action would: not at all in an orphaned process group.
void stopAsTheSystemWould() {
    setHandler(SIGTSTP, SIG_DFL, 0);
    std::raise(SIGTSTP); // the stop comes here, and the run goes on after SIGCONT
    setHandler(SIGTSTP, noteSignal, handlerFlags(SIGTSTP));
}

// The wait itself, with the taken signals open inside it only.
Readiness waitAtomically(int fd, short events, int timeoutMs) {
    long left = timeoutMs < 0 ? -1 : timeoutMs * NS_PER_MS;
    if (endingSignalNumber != 0) {
        long ending = nanosecondsUntil(endingDeadline);
        left = left < 0 || ending < left ? ending : left;
        if (left <= 0) {
            return Readiness::timedOut;
        }
    }
    timespec limit{left / NS_PER_S, left % NS_PER_S};
    pollfd request{fd, events, 0};
    int ready =
        ppoll(&request, 1, left < 0 ? nullptr : &limit, handlingInstalled ? &waitingMask : nullptr);
    if (ready > 0) {
        return Readiness::ready;
    }
    if (ready == 0) {
        return Readiness::timedOut;
    }
    // A failed poll: the call that follows reports the fault.
    return errno == EINTR ? Readiness::interrupted : Readiness::ready;
}

// Which signals noted before a wait end it at once, to be acted on by its caller.
enum class WakeOn { nothing, stops, anything };

bool notedFor(WakeOn wake) {
    bool stops = stopRequested != 0 || continued != 0;
    switch (wake) {
    case WakeOn::nothing:
        return false;
    case WakeOn::stops:
        return stops;
    case WakeOn::anything:
        break;
    }
    return stops || resized != 0 || terminationNoted();
}

// The taken signals are held back from the check of what arrived (and of the ending's
// deadline) until ppoll opens them atomically with the wait: one that comes in between
// interrupts the wait at once instead of being missed.
Readiness waitWithSignalsHeld(int fd, short events, int timeoutMs, WakeOn wake) {
    if (!handlingInstalled) {
        return waitAtomically(fd, events, timeoutMs);
    }
    sigset_t outside;
    sigprocmask(SIG_BLOCK, &takenSignals, &outside);
    Readiness readiness =
        notedFor(wake) ? Readiness::interrupted : waitAtomically(fd, events, timeoutMs);
    sigprocmask(SIG_SETMASK, &outside, nullptr);
    return readiness;
}

} // namespace

void installSignalHandling() {
    sigemptyset(&takenSignals);
    for (int signalNumber : TAKEN_SIGNALS) {
        sigaddset(&takenSignals, signalNumber);
    }
    // Noted as they come, whatever mask the caller left: only a wait holds them back.
    sigprocmask(SIG_UNBLOCK, &takenSignals, &waitingMask);
    for (int signalNumber : TAKEN_SIGNALS) {
        sigdelset(&waitingMask, signalNumber);
    }
    for (int signalNumber : IGNORED_SIGNALS) {
        setHandler(signalNumber, SIG_IGN, 0);
    }
    for (int signalNumber : TAKEN_SIGNALS) {
        if (!callerIgnores(signalNumber)) {
            setHandler(signalNumber, noteSignal, handlerFlags(signalNumber));
        }
    }
    setCrashStack();
    for (int signalNumber : FATAL_SIGNALS) {
        installFatalHandler(signalNumber);
    }
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        installFatalHandler(signalNumber);
    }
    std::set_terminate(restoreTerminalAndAbort);
    handlingInstalled = true;
}

Readiness waitForDescriptor(int fd, short events, int timeoutMs) {
    return waitWithSignalsHeld(fd, events, timeoutMs, WakeOn::nothing);
}

RoomToWrite waitUntilWritable(int fd) {
    for (;;) {
        takeNotedStop();
        switch (waitWithSignalsHeld(fd, POLLOUT, -1, WakeOn::stops)) {
        case Readiness::ready:
            return RoomToWrite::ready;
        case Readiness::timedOut:
            return RoomToWrite::endingWaitOver;
        case Readiness::interrupted:
            break;
        }
    }
}

Readiness waitUnlessSignalled(int fd, short events, int timeoutMs) {
    return waitWithSignalsHeld(fd, events, timeoutMs, WakeOn::anything);
}

void takeNotedStop() {
    if (stopRequested != 0) {
        stopRequested = 0;
        letGoOfTerminal();
        stopAsTheSystemWould();
        continued = 1;
    }
    // Also after a stop that the program did not see coming (SIGSTOP): the shell may have
    // changed the terminal's settings meanwhile.
    if (continued != 0) {
        continued = 0;
        takeTerminalBack();
        ++resumesAndResizes;
    }
}

int endingSignal() {
    return endingSignalNumber;
}

long terminalResumesAndResizes() {
    return resumesAndResizes;
}

int takeNotedTermination() {
    if (!terminationNoted()) {
        return 0;
    }
    terminationTaken = 1;
    return endingSignalNumber;
}

Noted actOnNotedSignals() {
    if (terminationNoted()) {
        return Noted::ending;
    }
    takeNotedStop();
    if (resized != 0) {
        resized = 0;
        ++resumesAndResizes;
    }
    return Noted::goOn;
}

// A sleep, not a poll: a signal cuts it short (EINTR) and is acted on; one that came just
// before it waits at most the pause. So only the key wait itself is a wait for input.
Noted pauseFor(int milliseconds) {
    timespec end = inNanoseconds(milliseconds * NS_PER_MS);
    if (actOnNotedSignals() == Noted::ending) {
        return Noted::ending;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) == EINTR) {
        if (actOnNotedSignals() == Noted::ending) {
            return Noted::ending;
        }
    }
    return actOnNotedSignals();
}
