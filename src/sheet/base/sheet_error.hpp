#pragma once
// A failure that ends the run: the file or option it concerns, what is wrong, the exit
// status (1 for bad input or options, 2 for output that could not be written).

#include <string>

constexpr int BAD_INPUT = 1;
constexpr int OUTPUT_FAILED = 2;

struct SheetError {
    int status;
    std::string subject; // a file name, or an option such as "--start"
    std::string message;
};
