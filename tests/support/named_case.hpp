#pragma once
// Tables of test cases whose rows carry a `name`: the row's name becomes the test's name,
// and the row shows as that name in failure messages.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// In the test file's own unnamed namespace, where its rows are declared, so that gtest
// finds it next to them.
namespace {

template <typename Case>
requires requires(const Case& row) {
    row.name;
}
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

} // namespace
