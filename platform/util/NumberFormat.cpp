#include "platform/util/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// |value| = 0.d1 d2 d3 ... x 10^point: `point` of the digits stand before the decimal point
// (point <= 0 means leading fraction zeros, point > size means trailing integer zeros).
struct Digits {
    bool negative = false;
    std::string digits;
    int point = 0;
};

Digits FromInteger(std::int64_t value) {
    // Negating in unsigned arithmetic keeps INT64_MIN exact.
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
    Digits d{value < 0, std::to_string(magnitude), 0};
    d.point = static_cast<int>(d.digits.size());
    return d;
}

Digits FromFloating(double value, int significant) {
    // "%.*e" rounds the exact binary value to the requested significant digits, ties to even,
    // giving "d.ddd...e+XX".
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", significant - 1, std::fabs(value));
    Digits d{std::signbit(value), "", 0};
    const char* c = text;
    for (; *c != 'e'; ++c)
        if (*c != '.') d.digits.push_back(*c);
    d.point = std::atoi(c + 1) + 1;
    return d;
}

// Rounds half away from zero to `fraction` digits after the point.
void Round(Digits& d, int fraction) {
    const int keep = d.point + fraction;
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up) return;
    int i = keep - 1;
    for (; i >= 0 && d.digits[i] == '9'; --i)
        d.digits[i] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        // All nines (or nothing kept): the carry adds a digit in front.
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
    }
}

std::string Format(Digits d, NumberPattern pattern) {
    const int fraction = pattern == NumberPattern::UpToTwoDecimals ? 2 : 0;
    Round(d, fraction);
    auto digitAt = [&d](int i) { return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0'; };

    std::string whole;
    for (int i = 0; i < d.point; ++i)
        if (!whole.empty() || digitAt(i) != '0') whole.push_back(digitAt(i));
    std::string fractionDigits;
    for (int i = 0; i < fraction; ++i)
        fractionDigits.push_back(digitAt(d.point + i));
    while (!fractionDigits.empty() && fractionDigits.back() == '0')
        fractionDigits.pop_back();

    std::string text = whole.empty() && fractionDigits.empty() ? "" : d.negative ? "-" : "";
    if (pattern == NumberPattern::DigitGroups) {
        for (std::size_t i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0) text.push_back(',');
            text.push_back(whole[i]);
        }
        return text;
    }
    text += whole.empty() ? "0" : whole;
    if (!fractionDigits.empty()) text += "." + fractionDigits;
    return text;
}

std::string FormatFloating(double value, int significant, NumberPattern pattern) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return Format(FromFloating(value, significant), pattern);
}
} // namespace

std::string FormatNumber(std::int64_t value, NumberPattern pattern) { return Format(FromInteger(value), pattern); }

std::string FormatNumber(double value, NumberPattern pattern) { return FormatFloating(value, 15, pattern); }

std::string FormatNumber(float value, NumberPattern pattern) { return FormatFloating(value, 7, pattern); }
