#include "sheet/output/signals.hpp"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int ENDING_SIGNALS[] = {SIGHUP,    SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                                  SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int IGNORED_SIGNALS[] = {SIGPIPE, SIGXFSZ};

// The guarded name, as plain bytes: the handler may use nothing that allocates. The flag
// is set after the name is written and cleared before it is overwritten, also across
// threads (a library's thread may take a signal).
char guardedPath[PATH_MAX];
std::atomic<bool> guarded{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Crash signals the caller ignored, as it left them; read by the handler only.
bool crashIgnoredByCaller[NSIG] = {};

// The thread that runs the program and holds signals around its steps. A library's thread
// may take a signal that this one holds back, so a signal sent to end the run is acted on
// here alone.
pthread_t runThread;

extern "C" void removeTemporaryAndDie(int signalNumber) {
    if (guarded.load(std::memory_order_acquire)) {
        unlink(guardedPath);
    }
    // The signal is held back while its handler runs: it comes again, with its default
    // action, as soon as the handler returns.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// A signal that another thread took is sent on to the run's thread, which takes it once
// its step and guard are done. False on the run's thread, or where it cannot be sent on.
bool sentOnToTheRunThread(int signalNumber) {
    return !pthread_equal(pthread_self(), runThread) && pthread_kill(runThread, signalNumber) == 0;
}

// While a job is being printed, the first ending signal waits for the job to be cancelled.
std::atomic<bool> noting{false};
std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void endOnTheRunThread(int signalNumber) {
    if (sentOnToTheRunThread(signalNumber)) {
        return;
    }
    if (noting.load(std::memory_order_acquire)) {
        int none = 0;
        noted.compare_exchange_strong(none, signalNumber);
        return;
    }
    removeTemporaryAndDie(signalNumber);
}

// A real fault, and abort(), end the process even where the caller ignored the signal, so
// the handler is there whatever the caller left; they are acted on where they happen. Only
// the same signal sent by someone else stays ignored as the caller asked, and is otherwise
// acted on by the run's thread as an ending signal is.
extern "C" void removeTemporaryAndCrash(int signalNumber, siginfo_t* info, void*) {
    bool sentByAnother = info->si_code <= 0 && info->si_pid != getpid();
    if (sentByAnother &&
        (crashIgnoredByCaller[signalNumber] || sentOnToTheRunThread(signalNumber))) {
        return;
    }
    removeTemporaryAndDie(signalNumber);
}

bool callerIgnores(int signalNumber) {
    struct sigaction found {};
    sigaction(signalNumber, nullptr, &found);
    return found.sa_handler == SIG_IGN;
}

// No other signal interrupts the handler while it removes the temporary. A thread that
// only sent the signal on goes on with what it was doing.
void takeSignal(int signalNumber) {
    if (callerIgnores(signalNumber)) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = endOnTheRunThread;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

void takeCrashSignal(int signalNumber) {
    crashIgnoredByCaller[signalNumber] = callerIgnores(signalNumber);
    struct sigaction action {};
    action.sa_sigaction = removeTemporaryAndCrash;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(signalNumber, &action, nullptr);
}

// A stack of its own for the crash handler: a stack that overflowed still removes the
// temporary.
void setCrashStack() {
    static char crashStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = crashStack;
    stack.ss_size = sizeof crashStack;
    sigaltstack(&stack, nullptr);
}

} // namespace

void installSheetSignals() {
    runThread = pthread_self();
    for (int signalNumber : IGNORED_SIGNALS) {
        signal(signalNumber, SIG_IGN);
    }
    for (int signalNumber : ENDING_SIGNALS) {
        takeSignal(signalNumber);
    }
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
        takeSignal(signalNumber);
    }
    setCrashStack();
    for (int signalNumber : CRASH_SIGNALS) {
        takeCrashSignal(signalNumber);
    }
}

bool guardTemporary(const std::string& path) {
    if (path.size() >= sizeof guardedPath) {
        return false;
    }
    guarded.store(false, std::memory_order_release);
    std::memcpy(guardedPath, path.c_str(), path.size() + 1);
    guarded.store(true, std::memory_order_release);
    return true;
}

void releaseTemporary() {
    guarded.store(false, std::memory_order_release);
}

SignalsNoted::SignalsNoted() {
    noted.store(0, std::memory_order_release);
    noting.store(true, std::memory_order_release);
}

SignalsNoted::~SignalsNoted() {
    noting.store(false, std::memory_order_release);
    if (int signalNumber = noted.exchange(0); signalNumber != 0) {
        raise(signalNumber);
    }
}

int notedSignal() {
    return noted.load(std::memory_order_acquire);
}

SignalsHeld::SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
}

SignalsHeld::~SignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}
