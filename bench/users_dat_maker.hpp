/*
 * One record buffer serves the whole file: writeUsersDat writes it out once per index, and
 * fillUser rebuilds it in place for each user through putCounted, which stores a field as a length
 * byte followed by its characters.
 */
#pragma once
// A generated USERS.DAT for the benchmarks: two records before the first user, then
// users of realistic field lengths, every one a little different from the one before.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "userfile/user_record.hpp"

inline void putCounted(std::vector<unsigned char>& record, std::size_t offset, std::size_t size,
                       const char* text) {
    // The count byte takes one of the `size` bytes, so longer text is cut to size - 1; `size` must
    // be at least 1.
    std::size_t length = std::min(std::strlen(text), size - 1);
    record[offset] = static_cast<unsigned char>(length);
    std::memcpy(record.data() + offset + 1, text, length);
}

inline void fillUser(std::vector<unsigned char>& record, long user) {
    // Zeroing first keeps the tail of a longer earlier field from showing behind a shorter one.
    std::fill(record.begin(), record.end(), 0);
    char text[64];
    std::snprintf(text, sizeof text, "Bulletin Board User %ld", user);
    putCounted(record, LINE1_OFFSET, LINE1_SIZE, text);
    std::snprintf(text, sizeof text, "ALIAS%ld", user);
    putCounted(record, CHECK_OFFSET, CHECK_SIZE, text);
    std::snprintf(text, sizeof text, "%ld Harbor Road", user);
    putCounted(record, LINE2_OFFSET, LINE2_SIZE, text);
    putCounted(record, LINE3_OFFSET, LINE3_SIZE, "Lakeview OH");
    // The remainder keeps the first part at five digits: user 89999 gives 99999, user 90000 starts
    // again at 10000.
    std::snprintf(text, sizeof text, "%05ld-1234", 10000 + user % 90000);
    putCounted(record, ZIP_OFFSET, ZIP_SIZE, text);
}

inline bool writeUsersDat(const std::string& path, long users) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    std::vector<unsigned char> record(USER_RECORD_LENGTH, 0);
    bool written = true;
    // Indexes -2 and -1 write the still zeroed record, so even zero users give two records.
    for (long index = -2; index < users && written; ++index) {
        if (index >= 0) {
            fillUser(record, index);
        }
        written = std::fwrite(record.data(), 1, record.size(), out) == record.size();
    }
    // Closing comes first in the condition so that it also happens after a failed write; buffered
    // bytes that fail to reach the disk here count as failure too.
    return std::fclose(out) == 0 && written;
}
