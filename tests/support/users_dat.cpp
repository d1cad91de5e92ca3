/*
 * Turns short field texts into the bytes of a user file and into the label text expected for them.
 * A record starts as zeros and gets each text behind a count byte; the file puts two filler
 * records in front of the users. The expected label cuts its texts by the same limit as the record
 * does, so an overlong text still gives matching input and expectation.
 */
#include "support/users_dat.hpp"

#include <algorithm>

#include "userfile/user_record.hpp"

namespace {

void putCounted(std::string& record, std::size_t offset, std::size_t size,
                const std::string& text) {
    // The count takes one byte, so a 37-byte field holds at most 36 characters. A size of 0 would
    // wrap round in the subtraction.
    std::size_t length = std::min(text.size(), size - 1);
    record[offset] = static_cast<char>(length);
    record.replace(offset + 1, length, text.substr(0, length));
}

} // namespace

std::string userRecordBytes(const UserFields& fields) {
    std::string record(USER_RECORD_LENGTH, '\0');
    putCounted(record, LINE1_OFFSET, LINE1_SIZE, fields.line1);
    putCounted(record, CHECK_OFFSET, CHECK_SIZE, fields.check);
    putCounted(record, LINE2_OFFSET, LINE2_SIZE, fields.line2);
    putCounted(record, LINE3_OFFSET, LINE3_SIZE, fields.line3);
    putCounted(record, ZIP_OFFSET, ZIP_SIZE, fields.zip);
    return record;
}

void setCount(std::string& record, std::size_t offset, unsigned char count) {
    record[offset] = static_cast<char>(count);
}

std::string usersDat(std::initializer_list<UserFields> users) {
    // Records 1 and 2 hold anything; fill them with a pattern that looks like users.
    std::string bytes(2 * USER_RECORD_LENGTH, '\x07');
    for (const UserFields& user : users) {
        bytes += userRecordBytes(user);
    }
    return bytes;
}

std::string labelText(const std::string& line1, const std::string& line2, const std::string& line3,
                      const std::string& zip) {
    return "\r\n" + line1 + "\r\n" + line2 + "\r\n" + line3 + "  " + zip + "\r\n\r\n\r\n";
}

std::string expectedLabel(const UserFields& fields, bool wantZipPlus4) {
    auto cut = [](const std::string& text, std::size_t size) {
        return text.substr(0, std::min(text.size(), size - 1));
    };
    std::string zip = cut(fields.zip, ZIP_SIZE);
    if (!wantZipPlus4) {
        // "12345-6789" becomes "12345"; a shorter zip stays whole.
        zip = zip.substr(0, std::min<std::size_t>(zip.size(), 5));
    }
    return labelText(cut(fields.line1, LINE1_SIZE), cut(fields.line2, LINE2_SIZE),
                     cut(fields.line3, LINE3_SIZE), zip);
}
