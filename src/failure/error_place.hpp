#pragma once
// Every place in the program that can raise a RunError has its own fixed value, shown as
// the second group of the report's address, so the same failure always shows the same one.

#include <cstdint>

// First group of the report's address: the same for every place.
constexpr std::uint16_t PROGRAM_SEGMENT = 0x1F4E;

enum class ErrorPlace : std::uint16_t {
    userFileName = 0x0110,
    userFileOpen = 0x0124,
    userFileCreate = 0x0138,
    userFileRecordNumber = 0x014C,
    userFilePosition = 0x0160,
    userFileRead = 0x0174,
    userFileClose = 0x0188,
    userFileDevice = 0x019C,
    userFileNotAFile = 0x01B0,
    userFileScreenRead = 0x01C4,
    labelFileName = 0x0210,
    labelFileAlreadyOpen = 0x0224,
    labelFileCreate = 0x0238,
    labelFileWrite = 0x024C,
    labelFileClose = 0x0260,
    consoleColour = 0x0310,
    lineEntryEndOfInput = 0x0410,
    lineEntryRead = 0x0424,
    outOfMemory = 0x0510,
    unexpectedFailure = 0x0524,
};
