/*
 * Builds, checks and labels card codes, with Value as the shared reader of the digits. Value
 * checks nothing itself, so IsCardCode tests length, suit and digits before calling it, and
 * CardLabel relies on its caller for that.
 */
#include "cards/CardCode.h"

std::string CardCode(int value, char suit) { return std::to_string(value) + suit; }

std::vector<std::string> DeckCodes() {
    std::vector<std::string> codes;
    for (char suit : kSuits) {
        for (int value = 2; value <= 14; ++value)
            codes.push_back(CardCode(value, suit));
    }
    return codes;
}

namespace {
// The value part of a code IsCardCode accepts.
int Value(std::string_view code) {
    int value = 0;
    for (char digit : code.substr(0, code.size() - 1))
        value = value * 10 + (digit - '0');
    return value;
}
} // namespace

bool IsCardCode(std::string_view code) {
    // The length test must come first: back() on an empty view is undefined.
    if (code.size() < 2 || code.size() > 3 || kSuits.find(code.back()) == std::string_view::npos) return false;
    for (char digit : code.substr(0, code.size() - 1))
        if (digit < '0' || digit > '9') return false;
    const int value = Value(code);
    // Writing the code back rejects leading zeros: "07b" reads as 7, but CardCode gives "7b".
    return value >= 2 && value <= 14 && CardCode(value, code.back()) == code;
}

std::string_view SuitSymbol(char suit) {
    switch (suit) {
    case 'b': return "♠";
    case 'c': return "♥";
    case 'r': return "♦";
    case 't': return "♣";
    default: return "?";
    }
}

bool IsRedSuit(char suit) { return suit == 'c' || suit == 'r'; }

std::string RankLabel(int value) {
    static constexpr std::string_view kFaces[] = {"J", "Q", "K", "A"};
    // The jack, 11, takes index 0 and the ace, 14, index 3; other values print as digits.
    return value > 10 && value <= 14 ? std::string(kFaces[value - 11]) : std::to_string(value);
}

std::string CardLabel(std::string_view code) { return RankLabel(Value(code)) + std::string(SuitSymbol(code.back())); }
