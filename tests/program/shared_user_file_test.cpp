// The large user file that the whole-program tests on a terminal share: made by this test,
// which CTest runs first of them (the fixture many_users), and only read by the others.

#include <gtest/gtest.h>

#include "support/many_users.hpp"

TEST(SharedUserFile, IsMadeOnce) {
    EXPECT_FALSE(sharedManyUsers().empty());
}
