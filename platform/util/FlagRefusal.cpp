/*
 * Joins the parts in one string, marking an empty value so it stays visible.
 */
#include "platform/util/FlagRefusal.h"

std::string FlagRefusal(std::string_view flag, std::string_view value, std::string_view why) {
    std::string line(flag);
    line += ' ';
    line += value.empty() ? std::string_view("\"\"") : value;
    line += ": ";
    line += why;
    return line;
}
