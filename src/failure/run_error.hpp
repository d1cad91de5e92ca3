#pragma once
// A failure that ends the run: a code from 1 to 255 and the place in the program that
// failed. Raised by any step, caught only at the program entry, which hands it to the stop.

#include <cstdint>
#include <string>
#include <string_view>

#include "failure/error_place.hpp"

struct RunError {
    int code;
    ErrorPlace place;
};

// Codes that the program raises; every other code only has a message.
constexpr int DEVICE_FAULT = 25;
constexpr int ILLEGAL_FUNCTION_CALL = 5;
constexpr int OUT_OF_MEMORY = 7;
constexpr int INTERNAL_ERROR = 51;
constexpr int BAD_FILE_NAME_OR_NUMBER = 52;
constexpr int BAD_FILE_MODE = 54;
constexpr int FILE_ALREADY_OPEN = 55;
constexpr int DEVICE_IO_ERROR = 57;
constexpr int BAD_RECORD_LENGTH = 59;
constexpr int DISK_FULL = 61;
constexpr int INPUT_PAST_END = 62;
constexpr int BAD_RECORD_NUMBER = 63;
constexpr int BAD_FILE_NAME = 64;
constexpr int TOO_MANY_FILES = 67;
constexpr int DEVICE_UNAVAILABLE = 68;
constexpr int PERMISSION_DENIED = 70;
constexpr int DISK_NOT_READY = 71;
constexpr int DISK_MEDIA_ERROR = 72;
constexpr int PATH_FILE_ACCESS_ERROR = 75;
constexpr int PATH_NOT_FOUND = 76;

// The message of a code; "Unprintable error" for a code without a text of its own.
std::string_view runErrorMessage(int code);
// The report line without its leading line end: message, " in module TAGSMITH at address "
// and the location, e.g. "Path not found in module TAGSMITH at address 1F4E:0110".
std::string runErrorReport(const RunError& error);

[[noreturn]] void raiseRunError(int code, ErrorPlace place);

// The operator pressed the break key while an answer was being typed. Travels up to the
// program entry like a RunError, which then ends the run through the break stop.
struct BreakKeyPressed {};
