/*
 * Builds a user file and its expected labels from one alternating list of users that starts with
 * LEE, so that records and labels follow the same order.
 */
#include "support/sample_users.hpp"

#include <vector>

namespace {

// `count` users, Lee and Ana in turn, so that labels of two lengths follow each other.
std::vector<UserFields> usersInTurn(int count) {
    std::vector<UserFields> users;
    for (int user = 0; user < count; ++user) {
        users.push_back(user % 2 == 0 ? LEE : ANA);
    }
    return users;
}

} // namespace

std::string usersDatInTurn(int count) {
    std::string users = usersDat({});
    for (const UserFields& user : usersInTurn(count)) {
        users += userRecordBytes(user);
    }
    return users;
}

std::string labelsInTurn(int count) {
    std::string labels;
    for (const UserFields& user : usersInTurn(count)) {
        labels += expectedLabel(user, false);
    }
    return labels;
}

long labelsInTurnWithin(std::size_t bytes) {
    long count = 0;
    std::size_t end = 0;
    // As many users as bytes are enough, since each label takes at least one byte.
    for (const UserFields& user : usersInTurn(static_cast<int>(bytes))) {
        end += expectedLabel(user, false).size();
        // A label that ends exactly at the limit still counts: 55 bytes give 1, 54 give 0.
        if (end > bytes) {
            break;
        }
        ++count;
    }
    return count;
}
