/*
 * Checks which five cards BestFive picks from a seat's hole cards and the board. Each row of the
 * table becomes one test: its cards go into a fresh PlayerModel, UpdateCard evaluates them, and
 * the result is compared with the expected five in whatever order it comes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "cards/BestFive.h"
#include "tests/support/CaseName.h"

namespace {

struct Hand {
    const char* what;
    CardList hole;
    CardList board;
    CardList five; // in any order; empty: none
};

void PrintTo(const Hand& c, std::ostream* os) { *os << c.what; }

const Hand hands[] = {
    {"a flush leaves out the other suit",
     {"14c", "7r"},
     {"2c", "5c", "9c", "13c", "3b"},
     {"14c", "2c", "5c", "9c", "13c"}},
    {"a straight takes one card of each value",
     {"5b", "6c"},
     {"7r", "8t", "9b", "13c", "2r"},
     {"5b", "6c", "7r", "8t", "9b"}},
    {"two pairs keep the higher pairs and the best kicker",
     {"13b", "13c"},
     {"4r", "4t", "2b", "2c", "14r"},
     {"13b", "13c", "4r", "4t", "14r"}},
    {"a hand on the board alone is the board",
     {"2b", "3c"},
     {"10r", "11r", "12r", "13r", "14r"},
     {"10r", "11r", "12r", "13r", "14r"}},
    {"before the flop there is no five", {"14b", "14c"}, {}, {}},
};

class BestFiveOf : public testing::TestWithParam<Hand> {};

TEST_P(BestFiveOf, TheCardsThatMakeTheModelsCategoryAndScore) {
    // The model keeps reading this very list, so the list is declared first and has to outlive the
    // model.
    CardList community = GetParam().board;
    PlayerModel model(community);
    for (const std::string& code : GetParam().hole)
        model.AddValue(code);
    model.UpdateCard();
    EXPECT_THAT(BestFive(model), testing::UnorderedElementsAreArray(GetParam().five));
}

INSTANTIATE_TEST_SUITE_P(Cards, BestFiveOf, testing::ValuesIn(hands), NamedAfterWhat{});

} // namespace
