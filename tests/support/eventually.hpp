#pragma once
// Waiting on what a test can see: a condition polled until it holds or the time is up.

#include <chrono>
#include <thread>

constexpr std::chrono::milliseconds EVENTUALLY_DEFAULT_WAIT{10000};

// True as soon as `condition()` holds; false when it still does not after `timeout`. The
// time is only an upper bound for a program that never gets there.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = EVENTUALLY_DEFAULT_WAIT) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
