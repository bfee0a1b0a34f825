#include "table/KeptHand.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <utility>

namespace {

// A name's line breaks would start a line of their own.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

void Append(std::string& out, std::string_view text) { out += text; }
void Append(std::string& out, std::int64_t number) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// One line of the record: its words with a space between each two. Appended in place: every
// hand writes one, and a temporary string per piece cost more than the rest of it.
template <class... Words> void AddLine(std::string& out, const Words&... words) {
    const char* between = "";
    ((out += between, Append(out, words), between = " "), ...);
    out += '\n';
}

void WriteCards(std::string& out, std::string_view key, const CardList& cards) {
    out += key;
    for (const std::string& code : cards)
        (out += ' ') += code;
    out += '\n';
}

// One line of a record, read word by word as a stream would: words part at blanks, and a name
// or label is the rest of the line after the one space that follows the word before it. Read
// in place: a history page reads every kept hand, and a stream per line costs more than the rest.
class Words {
public:
    explicit Words(std::string_view line) : rest_(line) {}

    std::string_view Next() {
        std::size_t from = 0;
        while (from < rest_.size() && IsBlank(rest_[from]))
            ++from;
        std::size_t to = from;
        while (to < rest_.size() && !IsBlank(rest_[to]))
            ++to;
        const std::string_view word = rest_.substr(from, to - from);
        rest_.remove_prefix(to);
        return word;
    }
    // The next words as whole numbers; false at the first that is none.
    template <class... Numbers> bool Read(Numbers&... numbers) { return (ReadOne(numbers) && ...); }
    std::string Rest() {
        if (!rest_.empty()) rest_.remove_prefix(1);
        return std::string(rest_);
    }
    CardList Cards() {
        CardList cards;
        for (std::string_view code = Next(); !code.empty(); code = Next())
            cards.emplace_back(code);
        return cards;
    }

private:
    template <class Number> bool ReadOne(Number& number) {
        const std::string_view word = Next();
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
        return !word.empty() && error == std::errc{} && end == word.data() + word.size();
    }

    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

    std::string_view rest_;
};

} // namespace

std::string KeptHandText(const KeptHand& record) {
    const HandAccount& account = record.account;
    std::string out;
    AddLine(out, "hand", account.hand, record.betLevel, account.category, account.won, account.humanResult);
    for (const std::string& winner : account.winners)
        AddLine(out, "winner", OneLine(winner));
    if (record.humanWon) AddLine(out, "won");
    WriteCards(out, "human", record.humanCards);
    WriteCards(out, "board", record.board);
    WriteCards(out, "five", record.winningCards);
    for (const KeptHand::Seat& seat : record.seats) {
        AddLine(out, "seat", seat.got, OneLine(seat.name));
        for (const KeptHand::Action& action : seat.actions)
            AddLine(out, "act", action.street, action.amount, OneLine(action.label));
    }
    return out;
}

std::optional<KeptHand> KeptHandFromText(const std::string& text) {
    KeptHand record;
    HandAccount& account = record.account;
    bool opened = false;
    std::string_view rows = text;
    while (!rows.empty()) {
        const std::size_t end = std::min(rows.find('\n'), rows.size());
        Words line(rows.substr(0, end));
        rows.remove_prefix(std::min(end + 1, rows.size()));
        const std::string_view key = line.Next();
        if (key == "hand") {
            opened = line.Read(account.hand, record.betLevel, account.category, account.won, account.humanResult);
        } else if (key == "winner") {
            account.winners.push_back(line.Rest());
        } else if (key == "won") {
            record.humanWon = true;
        } else if (key == "human") {
            record.humanCards = line.Cards();
        } else if (key == "board") {
            record.board = line.Cards();
        } else if (key == "five") {
            record.winningCards = line.Cards();
        } else if (key == "seat") {
            KeptHand::Seat seat;
            if (!line.Read(seat.got)) return std::nullopt;
            seat.name = line.Rest();
            record.seats.push_back(std::move(seat));
        } else if (key == "act") {
            KeptHand::Action action;
            if (!line.Read(action.street, action.amount) || record.seats.empty() || action.street < 0 ||
                action.street >= KeptHand::kStreets)
                return std::nullopt;
            action.label = line.Rest();
            record.seats.back().actions.push_back(std::move(action));
        } else {
            return std::nullopt;
        }
    }
    const bool knownCategory =
        account.category >= HandAccount::kLeft && account.category < static_cast<int>(kCategoryNames.size());
    if (!opened || !knownCategory) return std::nullopt;
    return record;
}
