#pragma once
// A large USERS.DAT written straight to disk: two filler records, then `count` records of
// the same user, for runs long enough to act on while the dots come.

#include <string>

#include "support/sample_users.hpp"
#include "support/users_dat.hpp"

void writeManyUsers(const std::string& path, const UserFields& user, long count);

// `count` times the label of `user`, as the program writes them.
std::string repeatedLabels(const UserFields& user, bool wantZipPlus4, long count);

// The USERS.DAT of SHARED_USERS times SHARED_USER that the terminal tests only read: made
// once for the whole test run (ctest makes it first, see SharedUserFile), or here when it
// is missing. The DOS name of its folder.
inline const UserFields& SHARED_USER = LEE;
constexpr long SHARED_USERS = 200000;
const std::string& sharedManyUsers();
