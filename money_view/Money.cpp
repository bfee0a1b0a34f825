#include "money_view/Money.h"

#include <cmath>
#include <limits>

Money FloatToMoney(float value) {
    if (std::isnan(value)) return 0;
    // 2^63 is a float exactly; anything at or beyond it does not fit.
    constexpr float kLimit = 9223372036854775808.0f;
    if (value >= kLimit) return std::numeric_limits<Money>::max();
    if (value <= -kLimit) return std::numeric_limits<Money>::min();
    return static_cast<Money>(value);
}

int CharacterCount(const std::string& text) {
    int count = 0;
    for (unsigned char byte : text)
        count += (byte & 0xC0) != 0x80; // every byte but a continuation byte starts a character
    return count;
}
