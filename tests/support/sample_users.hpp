#pragma once
// The sample users of the tests, one definition for every test program: Lee's label is
// the worked example (55 bytes with the postal code cut, 60 with it whole), Ana's a
// shorter one with a plain postal code.

#include <cstddef>
#include <string>

#include "support/users_dat.hpp"

inline const UserFields LEE{"Lee Sample", "X", "400 Harbor Road", "Lakeview OH", "44000-1234"};
inline const UserFields ANA{"Ana Berg", "1", "12 Elm Street", "Greenfield MA", "01301"};

// A USERS.DAT of `count` users, Lee and Ana in turn, so that labels of two lengths follow
// each other: two records of filler, then one record per user.
std::string usersDatInTurn(int count);
// Their labels with the postal code cut, as the program writes them.
std::string labelsInTurn(int count);
// How many of those labels lie whole within their first `bytes` bytes.
long labelsInTurnWithin(std::size_t bytes);
