#pragma once

#include <cstdint>
#include <string>

// A whole amount of the game's currency. Arithmetic on it is exact and divisions truncate toward
// zero; the few places that take it through a single-precision float do so on purpose, through
// the two functions below.
using Money = std::int64_t;

// The nearest float.
inline float MoneyToFloat(Money money) { return static_cast<float>(money); }
// A float truncated toward zero. NaN gives 0 and values beyond the range clamp to its ends, where
// a plain conversion would be undefined.
Money FloatToMoney(float value);

// The number of characters (code points) of a UTF-8 text, as the labels' size rules count them.
int CharacterCount(const std::string& text);
