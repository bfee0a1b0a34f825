#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

// A test name made from a row's description: its words run together, each begun with a capital, and
// everything but ASCII letters and digits left out ("null reads as missing" → "NullReadsAsMissing").
std::string CaseName(std::string_view description);

// Names each case of a table after its row's `what`, as the last argument of INSTANTIATE_TEST_SUITE_P.
struct NamedAfterWhat {
    template <class Row> std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return CaseName(info.param.what);
    }
};
