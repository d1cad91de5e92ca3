#pragma once
// What the whole program writes to a redirected standard output, piece by piece: the
// dialogue up to the label run, the dots, the summary and the report line of a stop.

#include <algorithm>
#include <cstdint>
#include <string>

#include "support/hex.hpp"

namespace transcript {

inline const std::string BANNER = "- TAGSMITH - by Vornaby\r\n\r\n";
inline const std::string ASK_DIRECTORY = "\r\nPath to USERS.DAT (i.e. c:\\bbs\\data) : ";
inline const std::string ASK_LABEL_FILE = "\r\nPath and filename of output file : ";
inline const std::string ASK_ZIP = "\r\nWould you like the +4 zip code? <y or n> : ";
inline const std::string PROCESSING = "\r\nProcessing USERS.DAT and writing output file\r\n\r\n";

// The three answers as redirected input gives them, each ended by CR LF.
inline std::string answers(const std::string& directory, const std::string& labelFile,
                           const std::string& zip) {
    return directory + "\r\n" + labelFile + "\r\n" + zip + "\r\n";
}

// Everything up to the processing line for three answers.
inline std::string dialogueUpToRun(const std::string& directory, const std::string& labelFile,
                                   const std::string& zip) {
    return BANNER + ASK_DIRECTORY + directory + "\r\n" + ASK_LABEL_FILE + labelFile + "\r\n" +
           ASK_ZIP + zip + "\r\n" + PROCESSING;
}

// The dots as the fit rule places them on an 80-column stream.
inline std::string dots(long count) {
    std::string text;
    text.reserve(static_cast<std::size_t>(count + count / 80 * 2));
    for (long dot = 1; dot <= count; ++dot) {
        if (dot > 1 && (dot - 1) % 80 == 0) {
            text += "\r\n";
        }
        text += '.';
    }
    return text;
}

inline std::string summary(long labels) {
    std::string text = " " + std::to_string(labels) + " Records processed!\r\n" +
                       "\r\nThanks for using TAGSMITH, by Vornaby\r\n";
    for (int line = 0; line < 7; ++line) {
        text += "\r\n";
    }
    return text;
}

// The report of a stop: a line end, then the message and the place on one line.
inline std::string reportLine(const std::string& message, std::uint16_t place) {
    return "\r\n" + message + " in module TAGSMITH at address 1F4E:" + placeDigits(place) + "\r\n";
}

// The dots shown after the processing line (the dialogue's own texts hold dots too).
inline long dotsShown(const std::string& output) {
    std::size_t start = output.find(PROCESSING);
    if (start == std::string::npos) {
        return 0;
    }
    return static_cast<long>(
        std::count(output.begin() + static_cast<std::ptrdiff_t>(start + PROCESSING.size()),
                   output.end(), '.'));
}

} // namespace transcript
