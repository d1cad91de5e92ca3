/*
 * Finds the counted text fields in a record's bytes and turns them into strings. The field
 * functions share one cut by offset and size, and decodeCountedText copies what countedCharacters
 * finds, so the count is limited in one place.
 */
#include "userfile/user_record.hpp"

#include <algorithm>

namespace {

CountedText fieldAt(const UserRecord& record, std::size_t offset, std::size_t size) {
    // The view points into the record and owns nothing. The zip field, 197 + 11 = 208, ends
    // exactly with the buffer.
    return CountedText(record.bytes).subspan(offset, size);
}

} // namespace

CountedText line1Text(const UserRecord& record) {
    return fieldAt(record, LINE1_OFFSET, LINE1_SIZE);
}
CountedText checkText(const UserRecord& record) {
    return fieldAt(record, CHECK_OFFSET, CHECK_SIZE);
}
CountedText line2Text(const UserRecord& record) {
    return fieldAt(record, LINE2_OFFSET, LINE2_SIZE);
}
CountedText line3Text(const UserRecord& record) {
    return fieldAt(record, LINE3_OFFSET, LINE3_SIZE);
}
CountedText zipText(const UserRecord& record) {
    return fieldAt(record, ZIP_OFFSET, ZIP_SIZE);
}

std::string decodeCountedText(CountedText field) {
    CountedText characters = countedCharacters(field);
    return {characters.begin(), characters.end()};
}

CountedText countedCharacters(CountedText field) {
    // An empty view has no count byte to read, and size() - 1 would wrap around.
    if (field.empty()) {
        return {};
    }
    // A count beyond the field gives every character byte of it, never more.
    return field.subspan(1, std::min<std::size_t>(field[0], field.size() - 1));
}
