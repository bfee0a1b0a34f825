#pragma once

#include <string>
#include <string_view>

// The one line a program prints when it refuses a command-line flag, naming the flag, the value it
// was given and why: "--ad-fill-rate 1e-45: too close to 0 for a float". An empty value shows as "".
std::string FlagRefusal(std::string_view flag, std::string_view value, std::string_view why);
