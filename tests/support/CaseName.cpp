/*
 * Filters a description into a name GoogleTest accepts, which excludes spaces and punctuation.
 */
#include "tests/support/CaseName.h"

std::string CaseName(std::string_view description) {
    std::string name;
    bool wordStarts = true;
    for (char c : description) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) {
            wordStarts = true;
            continue;
        }
        // A leading digit uses up the word start: "2nd try" becomes "2ndTry".
        name += wordStarts && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        wordStarts = false;
    }
    return name;
}
