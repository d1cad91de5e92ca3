#pragma once
// Steps shared by the label-file tests: records built from fields, and whole runs of
// labels written into a file.

#include <algorithm>
#include <string>
#include <vector>

#include "labels/label_file.hpp"
#include "support/users_dat.hpp"

// The first 208 bytes of a record, as the user file hands them over.
inline UserRecord recordOfBytes(const std::string& recordBytes) {
    UserRecord record{};
    std::copy_n(recordBytes.begin(), USER_RECORD_PART, record.bytes.begin());
    return record;
}

inline UserRecord recordOf(const UserFields& fields) {
    return recordOfBytes(userRecordBytes(fields));
}

// The user of the worked example: 60 bytes with the whole postal code, 55 with the cut one.
inline UserFields exampleUser() {
    return {"Lee Sample", "X", "400 Harbor Road", "Lakeview OH", "44000-1234"};
}

// No user file is open, so no name can reach it.
inline const UserFile& noUserFile() {
    static const UserFile closed{};
    return closed;
}

// Creates the label file, writes one label per record, closes it.
inline void writeLabelRun(const std::string& name, const std::vector<UserRecord>& records,
                          bool wantZipPlus4) {
    LabelFile file{};
    OpenFiles openFiles;
    createLabelFile(file, openFiles, name, noUserFile());
    for (const UserRecord& record : records) {
        writeLabel(file, openFiles, record, wantZipPlus4);
    }
    closeLabelFile(file, openFiles);
}

// The bytes a run of `count` labels of `fields` gives.
inline std::string expectedLabels(const UserFields& fields, int count, bool wantZipPlus4) {
    std::string bytes;
    for (int label = 0; label < count; ++label) {
        bytes += expectedLabel(fields, wantZipPlus4);
    }
    return bytes;
}
