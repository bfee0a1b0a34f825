#pragma once

#include <concepts>
#include <cstdint>
#include <string>

// The two custom number patterns the money texts are built from, with culture-neutral symbols:
// '.' as decimal point, ',' between digit groups, ASCII '-' for negatives, halves rounded away
// from zero. A result whose digits are all zero carries no minus sign.
enum class NumberPattern {
    // "0.##": at least one integer digit, at most two fraction digits, trailing zeros dropped
    // (1500 -> "1500", 2.5 -> "2.5", 1.005 -> "1.01", 0.004 -> "0").
    UpToTwoDecimals,
    // "#,##": digits in groups of three, no fraction (1234567 -> "1,234,567", 2.5 -> "3").
    // NOTE: the pattern has no required digit, so anything that rounds to 0 gives "".
    DigitGroups,
};

// Every digit of `value`, INT64_MIN included.
std::string FormatNumber(std::int64_t value, NumberPattern pattern);
// `value` taken to 15 significant digits before the pattern rounds it, so 1.005 reads as the
// 1.005 it was written as rather than the 1.00499999... it is stored as. NaN gives "NaN", the
// infinities "Infinity" and "-Infinity".
std::string FormatNumber(double value, NumberPattern pattern);
// As for double, but to the 7 significant digits a float carries.
std::string FormatNumber(float value, NumberPattern pattern);

// Narrower integers format as the int64 they widen to (without this an int argument would be
// ambiguous between the overloads above).
template <std::signed_integral T> std::string FormatNumber(T value, NumberPattern pattern) {
    return FormatNumber(static_cast<std::int64_t>(value), pattern);
}
