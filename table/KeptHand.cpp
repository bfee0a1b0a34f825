#include "table/KeptHand.h"

#include <sstream>

namespace {

// A name's line breaks would start a line of their own.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

void WriteCards(std::ostringstream& out, const char* key, const CardList& cards) {
    out << key;
    for (const std::string& code : cards)
        out << ' ' << code;
    out << '\n';
}

CardList ReadCards(std::istringstream& line) {
    CardList cards;
    for (std::string code; line >> code;)
        cards.push_back(code);
    return cards;
}

// The rest of the line after one space.
std::string Rest(std::istringstream& line) {
    std::string rest;
    line.get();
    std::getline(line, rest);
    return rest;
}

} // namespace

std::string KeptHandText(const KeptHand& record) {
    std::ostringstream out;
    const HandAccount& account = record.account;
    out << "hand " << account.hand << ' ' << record.betLevel << ' ' << account.category << ' ' << account.won << ' '
        << account.humanResult << '\n';
    for (const std::string& winner : account.winners)
        out << "winner " << OneLine(winner) << '\n';
    if (record.humanWon) out << "won\n";
    WriteCards(out, "human", record.humanCards);
    WriteCards(out, "board", record.board);
    WriteCards(out, "five", record.winningCards);
    for (const KeptHand::Seat& seat : record.seats) {
        out << "seat " << seat.got << ' ' << OneLine(seat.name) << '\n';
        for (const KeptHand::Action& action : seat.actions)
            out << "act " << action.street << ' ' << action.amount << ' ' << OneLine(action.label) << '\n';
    }
    return out.str();
}

std::optional<KeptHand> KeptHandFromText(const std::string& text) {
    KeptHand record;
    HandAccount& account = record.account;
    std::istringstream lines(text);
    bool opened = false;
    for (std::string row; std::getline(lines, row);) {
        std::istringstream line(row);
        std::string key;
        line >> key;
        if (key == "hand") {
            line >> account.hand >> record.betLevel >> account.category >> account.won >> account.humanResult;
            opened = !line.fail();
        } else if (key == "winner") {
            account.winners.push_back(Rest(line));
        } else if (key == "won") {
            record.humanWon = true;
        } else if (key == "human") {
            record.humanCards = ReadCards(line);
        } else if (key == "board") {
            record.board = ReadCards(line);
        } else if (key == "five") {
            record.winningCards = ReadCards(line);
        } else if (key == "seat") {
            KeptHand::Seat seat;
            line >> seat.got;
            if (line.fail()) return std::nullopt;
            seat.name = Rest(line);
            record.seats.push_back(seat);
        } else if (key == "act") {
            KeptHand::Action action;
            line >> action.street >> action.amount;
            if (line.fail() || record.seats.empty() || action.street < 0 || action.street >= KeptHand::kStreets)
                return std::nullopt;
            action.label = Rest(line);
            record.seats.back().actions.push_back(action);
        } else {
            return std::nullopt;
        }
    }
    const bool knownCategory =
        account.category >= HandAccount::kLeft && account.category < static_cast<int>(kCategoryNames.size());
    if (!opened || !knownCategory) return std::nullopt;
    return record;
}
