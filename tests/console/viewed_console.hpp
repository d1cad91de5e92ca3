#pragma once
// A console whose screen is shown on a terminal stand-in: a memory file that keeps every
// byte the view writes, closed with it, so that tests see what the terminal receives.

#include <gtest/gtest.h>

#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "console/console.hpp"

struct ViewedConsole {
    int terminal = memfd_create("terminal", MFD_CLOEXEC);
    off_t taken = 0; // bytes already handed to the test
    Console console;

    ViewedConsole(int width, int height) : console(makeTestConsole(width, height, true, -1, -1)) {
        console.view = makeScreenView(terminal, console.screen);
    }
    ~ViewedConsole() { close(terminal); }
    ViewedConsole(const ViewedConsole&) = delete;
    ViewedConsole& operator=(const ViewedConsole&) = delete;
};

// The bytes written since the last call.
inline std::string newBytes(ViewedConsole& viewed) {
    off_t end = lseek(viewed.terminal, 0, SEEK_CUR);
    std::string bytes(static_cast<std::size_t>(end - viewed.taken), '\0');
    EXPECT_EQ(pread(viewed.terminal, bytes.data(), bytes.size(), viewed.taken),
              static_cast<ssize_t>(bytes.size()));
    viewed.taken = end;
    return bytes;
}
