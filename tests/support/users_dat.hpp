#pragma once
// Builds USERS.DAT contents record by record for the tests.

#include <cstddef>
#include <string>

struct UserFields {
    std::string line1;
    std::string check = "X"; // empty: the record holds no user
    std::string line2;
    std::string line3;
    std::string zip;
};

// One whole 1567-byte record with the fields as counted texts (each count is the text's
// length; texts longer than the field are cut to the field).
std::string userRecordBytes(const UserFields& fields);

// Sets the count byte of the field at `offset` to `count`, leaving its characters.
void setCount(std::string& record, std::size_t offset, unsigned char count);

// Two records of filler (never read), then one record per user.
std::string usersDat(std::initializer_list<UserFields> users);

// The six CR LF lines of one label for these texts, exactly as given.
std::string labelText(const std::string& line1, const std::string& line2, const std::string& line3,
                      const std::string& zip);

// The label that the program writes for these fields, CR LF lines.
std::string expectedLabel(const UserFields& fields, bool wantZipPlus4);
