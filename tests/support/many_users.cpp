/*
 * Writes user files of many identical records and builds the label text expected from them. The
 * shared file is checked at most once per process, on the first call of sharedManyUsers, and a
 * file of the right size from an earlier process is used again. A file and its expected labels
 * match only when both are asked for with the same user and count.
 */
#include "support/many_users.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include "support/dos_form.hpp"
#include "userfile/user_record.hpp"

namespace {

struct ManyUsers {
    std::string folder = std::string(TAGSMITH_TEST_BINARY_DIR) + "/many_users";
    // Built from folder, so it must stay declared after it.
    std::string directory = dosFormOf(folder);
    ManyUsers() {
        std::string path = folder + "/USERS.DAT";
        struct stat status {};
        // The filler records count too: 200000 users make a file of 200002 records.
        auto wanted = static_cast<off_t>((SHARED_USERS + 2) * USER_RECORD_LENGTH);
        if (stat(path.c_str(), &status) == 0 && status.st_size == wanted) {
            return;
        }
        mkdir(folder.c_str(), 0755);
        // Made beside it and renamed, so that a test running at the same time never reads
        // half of it.
        std::string making = path + "." + std::to_string(getpid());
        writeManyUsers(making, SHARED_USER, SHARED_USERS);
        rename(making.c_str(), path.c_str());
    }
};

} // namespace

const std::string& sharedManyUsers() {
    static const ManyUsers users;
    return users.directory;
}

void writeManyUsers(const std::string& path, const UserFields& user, long count) {
    constexpr long RECORDS_PER_WRITE = 1024;
    std::string record = userRecordBytes(user);
    std::string batch;
    batch.reserve(record.size() * RECORDS_PER_WRITE);
    for (long copy = 0; copy < RECORDS_PER_WRITE; ++copy) {
        batch += record;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string filler(2 * USER_RECORD_LENGTH, '\x07');
    out.write(filler.data(), static_cast<std::streamsize>(filler.size()));
    for (long written = 0; written < count; written += RECORDS_PER_WRITE) {
        // The last write may be shorter: 200000 records are 195 full batches and then 320.
        long records = std::min(RECORDS_PER_WRITE, count - written);
        out.write(batch.data(), static_cast<std::streamsize>(record.size()) * records);
    }
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string repeatedLabels(const UserFields& user, bool wantZipPlus4, long count) {
    std::string label = expectedLabel(user, wantZipPlus4);
    std::string labels;
    labels.reserve(label.size() * static_cast<std::size_t>(count));
    for (long copy = 0; copy < count; ++copy) {
        labels += label;
    }
    return labels;
}
