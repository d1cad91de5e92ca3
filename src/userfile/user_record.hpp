#pragma once
// The part of a USERS.DAT record that the program reads, and its counted text fields.

#include <array>
#include <cstddef>
#include <span>
#include <string>

constexpr std::size_t USER_RECORD_LENGTH = 1567;
constexpr std::size_t USER_RECORD_PART = 208;

// Offsets and sizes of the counted text fields inside a record.
constexpr std::size_t LINE1_OFFSET = 0, LINE1_SIZE = 37;
constexpr std::size_t CHECK_OFFSET = 37, CHECK_SIZE = 37;
constexpr std::size_t LINE2_OFFSET = 135, LINE2_SIZE = 31;
constexpr std::size_t LINE3_OFFSET = 166, LINE3_SIZE = 31;
constexpr std::size_t ZIP_OFFSET = 197, ZIP_SIZE = 11;

// A CountedText is a view of one field: a count byte, then the character bytes.
using CountedText = std::span<const unsigned char>;

struct UserRecord {
    std::array<unsigned char, USER_RECORD_PART> bytes;
};

CountedText line1Text(const UserRecord& record);
CountedText checkText(const UserRecord& record);
CountedText line2Text(const UserRecord& record);
CountedText line3Text(const UserRecord& record);
CountedText zipText(const UserRecord& record);

// The first min(count, size - 1) character bytes, unchanged; zero and control bytes kept.
std::string decodeCountedText(CountedText field);
// The same bytes, seen in place inside the field.
CountedText countedCharacters(CountedText field);
