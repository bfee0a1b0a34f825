/*
 * Compares the text that FormatNumber returns for integers, doubles and floats under two patterns,
 * one with at most two decimals and one with digits grouped by three. The larger tests pass a
 * table of cases to a shared helper, whose type argument fixes the numeric type being formatted.
 * The expected texts pin the rounding, the dropped sign of values that round to zero, and how zero
 * itself is written.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/util/NumberFormat.h"

namespace {
constexpr auto TwoDecimals = NumberPattern::UpToTwoDecimals;
constexpr auto Groups = NumberPattern::DigitGroups;

template <class T> struct Case {
    T value;
    NumberPattern pattern;
    std::string expected;
};

// Callers name T, so a literal such as 5 is converted to it before it is formatted. The message
// adds the value and pattern because every case fails at the same source line.
template <class T> void ExpectAll(const std::vector<Case<T>>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected)
            << "value " << c.value << (c.pattern == Groups ? " as #,##" : " as 0.##");
}
} // namespace

TEST(NumberFormat, WholeNumbersKeepEveryDigitAndGroupByThree) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // The minimum has a magnitude one above the maximum, so negating it as a signed 64-bit value
    // would overflow. Zero gives "0" with decimals but an empty string with groups.
    ExpectAll<std::int64_t>({
        {0, TwoDecimals, "0"},
        {5, TwoDecimals, "5"},
        {-5, TwoDecimals, "-5"},
        {999, TwoDecimals, "999"},
        {1500, TwoDecimals, "1500"},
        {-1500, TwoDecimals, "-1500"},
        {1234567, TwoDecimals, "1234567"},
        {max, TwoDecimals, "9223372036854775807"},
        {min, TwoDecimals, "-9223372036854775808"},
        {0, Groups, ""},
        {7, Groups, "7"},
        {999, Groups, "999"},
        {1000, Groups, "1,000"},
        {1500, Groups, "1,500"},
        {-1500, Groups, "-1,500"},
        {99990, Groups, "99,990"},
        {999999, Groups, "999,999"},
        {1000000, Groups, "1,000,000"},
        {1234567, Groups, "1,234,567"},
        {max, Groups, "9,223,372,036,854,775,807"},
        {min, Groups, "-9,223,372,036,854,775,808"},
    });
}

TEST(NumberFormat, AnIntArgumentFormatsAsItsWideValue) {
    const int stake = -25500;
    EXPECT_EQ(FormatNumber(stake, Groups), "-25,500");
    EXPECT_EQ(FormatNumber(short{12}, TwoDecimals), "12");
}

TEST(NumberFormat, DoublesRoundHalfAwayFromZeroAtFifteenDigits) {
    // The sum 0.1 + 0.2 is stored slightly above 0.3, but the excess lies past the fifteenth
    // digit. 9.995 rounds to 10.00 and loses its empty decimals. With groups, rounding comes
    // before grouping: 999.5 becomes 1000, then "1,000".
    ExpectAll<double>({
        {2.5, TwoDecimals, "2.5"},
        {-2.5, TwoDecimals, "-2.5"},
        {1.10, TwoDecimals, "1.1"},
        {0.1 + 0.2, TwoDecimals, "0.3"},
        // Stored just below the written value; read at 15 digits it is the written tie.
        {1.005, TwoDecimals, "1.01"},
        {2.675, TwoDecimals, "2.68"},
        {9.995, TwoDecimals, "10"},
        // An exact binary tie.
        {0.125, TwoDecimals, "0.13"},
        {-0.125, TwoDecimals, "-0.13"},
        {1.994, TwoDecimals, "1.99"},
        {0.005, TwoDecimals, "0.01"},
        {0.004, TwoDecimals, "0"},
        {-0.004, TwoDecimals, "0"},
        {-0.0, TwoDecimals, "0"},
        {123456789.125, TwoDecimals, "123456789.13"},
        {1e20, TwoDecimals, "100000000000000000000"},
        {1e-300, TwoDecimals, "0"},
        {2.5, Groups, "3"},
        {-2.5, Groups, "-3"},
        {2.4999, Groups, "2"},
        {0.5, Groups, "1"},
        {0.4, Groups, ""},
        {-0.4, Groups, ""},
        {999.5, Groups, "1,000"},
        {1234567.5, Groups, "1,234,568"},
        {1e15, Groups, "1,000,000,000,000,000"},
    });
}

TEST(NumberFormat, FloatsRoundAtTheSevenDigitsTheyCarry) {
    // 16777216 has eight digits, so keeping seven rounds it to 16777220 before the commas go in.
    ExpectAll<float>({
        {1.005f, TwoDecimals, "1.01"},
        // As a double this float reads 2.67499995..., which would round down.
        {2.675f, TwoDecimals, "2.68"},
        {0.1f, TwoDecimals, "0.1"},
        {10.0f, TwoDecimals, "10"},
        {-3.14159f, TwoDecimals, "-3.14"},
        // Digits past the seventh are not the float's to give.
        {16777216.0f, Groups, "16,777,220"},
        {1500.4f, Groups, "1,500"},
    });
}

TEST(NumberFormat, NonFiniteValuesAreNamed) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatNumber(std::numeric_limits<double>::quiet_NaN(), TwoDecimals), "NaN");
    EXPECT_EQ(FormatNumber(inf, Groups), "Infinity");
    // The cast makes this argument a float, so both floating-point types are covered.
    EXPECT_EQ(FormatNumber(-static_cast<float>(inf), TwoDecimals), "-Infinity");
}
