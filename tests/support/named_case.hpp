#pragma once
// Tables of test cases whose rows carry a `name`: the row's name becomes the test's name.

#include <string>

#include <gtest/gtest.h>

struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};
