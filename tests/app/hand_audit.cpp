// hand_audit: checks poker-sim's account of every hand, as its debug log and CSV rows give it,
// against rules worked out here from the cards and the actions alone. Nothing of the game is
// linked: the hands are ranked by an evaluator of this file's own, written from the game's rules
// (categories 0..9 and their scores, oddities included), so a fault in the game's evaluator or
// settlement shows as a disagreement instead of being repeated.
//
// Every hand: each seat's contribution is the sum of its actions and the pot is their sum; at a
// showdown the winners are the seats still in with the best hand; what goes out (refunds, one equal
// share a winner, a remainder below one unit a winner) is the pot. No seat pays chips nobody
// matched: a winner loses nothing and takes from the others no more than it matched of theirs; a
// seat that lost lost no more than a winner matched. A hand the human left gives back exactly what
// no other seat matched. The CSV has one row per hand, in order, a left hand marked.
//
// Usage: hand_audit LOG CSV. Prints what it saw; exits 1 on the first ten faults it lists.
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Money = long long;

struct Card {
    int value; // 2..14, the ace 14
    char suit;
};

struct Seat {
    std::string name;
    std::vector<Card> hole;
    bool folded = false;
    Money put = 0;
    Money back = 0; // refunded
};

struct Hand {
    std::vector<Seat> seats;
    std::vector<Card> board;
    bool allIn = false;
    bool left = false;
    std::string leaver;
    Money cost = 0;
    std::vector<std::string> winners;
    Money pot = 0;
    Money share = 0;
};

// A card code: the value's digits, then one suit letter ("14b", "2c").
std::optional<Card> CardOf(std::string_view code) {
    if (code.size() < 2 || code.size() > 3) return std::nullopt;
    const char suit = code.back();
    if (suit < 'a' || suit > 'z') return std::nullopt;
    int value = 0;
    for (char c : code.substr(0, code.size() - 1)) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 2 || value > 14) return std::nullopt;
    return Card{value, suit};
}

std::optional<Money> AmountOf(std::string_view text) {
    if (text.empty()) return std::nullopt;
    Money amount = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        amount = amount * 10 + (c - '0');
    }
    return amount;
}

std::vector<std::string> Split(std::string_view text, std::string_view by) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(by, at);
        parts.emplace_back(text.substr(at, next - at));
        if (next == std::string_view::npos) return parts;
        at = next + by.size();
    }
}

// "name amount", the amount after the last space.
std::optional<std::pair<std::string, Money>> NameAndAmount(std::string_view entry) {
    const std::size_t space = entry.rfind(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::optional<Money> amount = AmountOf(entry.substr(space + 1));
    if (!amount) return std::nullopt;
    return std::make_pair(std::string(entry.substr(0, space)), *amount);
}

// Reads the text after `open` up to the next `close`, moving `at` past it.
std::optional<std::string_view> Between(std::string_view line, std::size_t& at, std::string_view open,
                                        std::string_view close) {
    if (line.substr(at, open.size()) != open) return std::nullopt;
    const std::size_t end = line.find(close, at + open.size());
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view inside = line.substr(at + open.size(), end - at - open.size());
    at = end + close.size();
    return inside;
}

// One hand's account, or the reason it cannot be read.
std::variant<Hand, std::string> Parse(std::string_view line) {
    Hand hand;
    std::size_t at = line.find(':') + 1;
    while (line.substr(at, 2) == " [") {
        const std::optional<std::string_view> inside = Between(line, at, " [", "]");
        if (!inside) return "a seat that does not close";
        std::vector<std::string> words = Split(*inside, " ");
        Seat seat;
        if (!words.empty() && words.back() == "folded") {
            seat.folded = true;
            words.pop_back();
        }
        while (words.size() > 1 && seat.hole.size() < 2 && CardOf(words.back())) {
            seat.hole.insert(seat.hole.begin(), *CardOf(words.back()));
            words.pop_back();
        }
        for (std::size_t i = 0; i < words.size(); ++i)
            seat.name += (i ? " " : "") + words[i];
        hand.seats.push_back(seat);
    }
    const std::optional<std::string_view> board = Between(line, at, " board [", "]");
    if (!board) return "no board";
    for (const std::string& code : Split(*board, " ")) {
        if (!CardOf(code)) return "a board card " + code;
        hand.board.push_back(*CardOf(code));
    }
    const std::size_t actionsEnd = std::min(line.find("] winners [", at), line.find("] left by ", at));
    if (line.substr(at, 10) != " actions [" || actionsEnd == std::string_view::npos) return "no actions";
    const std::string_view actions = line.substr(at + 10, actionsEnd - at - 10);
    at = actionsEnd + 1;
    auto seatNamed = [&](const std::string& name) -> Seat* {
        for (Seat& seat : hand.seats)
            if (seat.name == name) return &seat;
        return nullptr;
    };
    for (const std::string& action : Split(actions, ", ")) {
        // Where the flop, the turn card and the river card came: no money moves.
        if (action == "flop" || action == "turn" || action == "river") continue;
        const auto entry = NameAndAmount(action);
        if (!entry) return "an action " + action;
        std::string who = entry->first;
        bool known = false;
        for (std::string_view verb : {" Theo", " Tố +", " Tất Tay", " Úp"})
            if (who.size() > verb.size() && who.compare(who.size() - verb.size(), verb.size(), verb) == 0) {
                hand.allIn = hand.allIn || verb == " Tất Tay";
                who.resize(who.size() - verb.size());
                known = true;
                break;
            }
        Seat* seat = seatNamed(who);
        if (!known || !seat) return "an action " + action;
        seat->put += entry->second;
    }
    std::string_view refunds;
    if (const auto winners = Between(line, at, " winners [", "]")) {
        hand.winners = Split(*winners, ", ");
        std::size_t potEnd = line.find(" refunds [", at);
        if (line.substr(at, 5) != " pot " || potEnd == std::string_view::npos) return "no pot";
        const auto pot = AmountOf(line.substr(at + 5, potEnd - at - 5));
        at = potEnd;
        const auto inside = Between(line, at, " refunds [", "]");
        if (!pot || !inside || line.substr(at, 7) != " share ") return "no pot, refunds or share";
        const auto share = AmountOf(line.substr(at + 7));
        if (!share) return "no share";
        hand.pot = *pot;
        hand.share = *share;
        refunds = *inside;
    } else {
        hand.left = true;
        const std::size_t comma = line.find(", cost ", at);
        const std::size_t potAt = line.find(": pot ", at);
        const std::size_t refundsAt = line.find(" refunds [", at);
        if (comma == std::string_view::npos || potAt == std::string_view::npos || refundsAt == std::string_view::npos)
            return "neither winners nor a leaver";
        hand.leaver = std::string(line.substr(at + 9, comma - at - 9));
        const auto cost = AmountOf(line.substr(comma + 7, potAt - comma - 7));
        const auto pot = AmountOf(line.substr(potAt + 6, refundsAt - potAt - 6));
        at = refundsAt;
        const auto inside = Between(line, at, " refunds [", "]");
        if (!cost || !pot || !inside || at != line.size()) return "no cost, pot or refunds";
        hand.cost = *cost;
        hand.pot = *pot;
        refunds = *inside;
    }
    for (const std::string& refund : Split(refunds, ", ")) {
        const auto entry = NameAndAmount(refund);
        Seat* seat = entry ? seatNamed(entry->first) : nullptr;
        if (!seat) return "a refund " + refund;
        seat->back += entry->second;
    }
    return hand;
}

// The game's ranking of five cards: the category, then the score that orders a category, each
// category's score by its own formula (so, as in the game, a pair of twos with A-K-Q ties a pair of
// threes with 5-4-2, and flushes compare by the sum of their values).
std::pair<int, int> Rank(std::array<Card, 5> cards) {
    std::sort(cards.begin(), cards.end(), [](const Card& a, const Card& b) { return a.value < b.value; });
    std::array<int, 5> v{};
    for (int i = 0; i < 5; ++i)
        v[i] = cards[i].value;
    const bool flush = std::all_of(cards.begin(), cards.end(), [&](const Card& c) { return c.suit == cards[0].suit; });
    const bool distinct = std::adjacent_find(v.begin(), v.end()) == v.end();
    int top = -1;
    if (distinct && v[4] - v[0] == 4) top = v[4];
    if (v == std::array<int, 5>{2, 3, 4, 5, 14}) top = 5;
    if (flush && top == 14) return {9, 14};
    if (flush && top > 0) return {8, top};
    // Values by how many of each, the most first, the higher first among equals.
    std::map<int, int> counts;
    for (int value : v)
        ++counts[value];
    std::vector<std::pair<int, int>> groups; // (count, value)
    for (const auto& [value, count] : counts)
        groups.emplace_back(count, value);
    std::sort(groups.rbegin(), groups.rend());
    const int first = groups[0].first;
    const int second = groups.size() > 1 ? groups[1].first : 0;
    auto rest = [&](std::size_t from) { // the values of groups[from..], low to high
        std::vector<int> values;
        for (std::size_t g = from; g < groups.size(); ++g)
            values.push_back(groups[g].second);
        std::sort(values.begin(), values.end());
        return values;
    };
    if (first == 4) return {7, groups[0].second * 100 + groups[1].second * 10};
    if (first == 3 && second == 2) return {6, groups[0].second * 100 + groups[1].second * 10};
    if (flush) return {5, v[0] + v[1] + v[2] + v[3] + v[4]};
    if (top > 0) return {4, top};
    if (first == 3) {
        const std::vector<int> others = rest(1);
        return {3, groups[0].second * 1000 + others[1] * 100 + others[0] * 10};
    }
    if (first == 2 && second == 2) return {2, groups[0].second * 1000 + groups[1].second * 100 + groups[2].second * 10};
    if (first == 2) {
        const std::vector<int> others = rest(1);
        return {1, groups[0].second * 10000 + others[2] * 1000 + others[1] * 100 + others[0] * 10};
    }
    return {0, v[4] * 100000 + v[3] * 10000 + v[2] * 1000 + v[1] * 100 + v[0] * 10};
}

// The best five of a seat's two cards and the board's five.
std::pair<int, int> Best(const Seat& seat, const std::vector<Card>& board) {
    std::vector<Card> all = seat.hole;
    all.insert(all.end(), board.begin(), board.end());
    std::pair<int, int> best{-1, -1};
    const int n = static_cast<int>(all.size());
    for (int skipA = 0; skipA < n; ++skipA)
        for (int skipB = skipA + 1; skipB < n; ++skipB) {
            std::array<Card, 5> five{};
            int k = 0;
            for (int i = 0; i < n; ++i)
                if (i != skipA && i != skipB) five[k++] = all[i];
            best = std::max(best, Rank(five));
        }
    return best;
}

struct Totals {
    int hands = 0, left = 0, showdowns = 0, foldWins = 0, allIns = 0, ties = 0, unequalTies = 0, allInTies = 0;
    int winnersRefunded = 0;
};

// The first rule the hand breaks, or empty.
std::string Audit(const Hand& hand, Totals& totals) {
    for (std::size_t i = 0; i < hand.seats.size(); ++i)
        for (std::size_t j = i + 1; j < hand.seats.size(); ++j)
            if (hand.seats[i].name == hand.seats[j].name) return "two seats named " + hand.seats[i].name;
    Money put = 0;
    for (const Seat& seat : hand.seats)
        put += seat.put;
    if (put != hand.pot)
        return "a pot of " + std::to_string(hand.pot) + " where the seats put in " + std::to_string(put);
    totals.allIns += hand.allIn;
    if (hand.left) {
        ++totals.left;
        for (const Seat& seat : hand.seats) {
            if (seat.name != hand.leaver) {
                if (seat.back != 0) return seat.name + " got money back from a hand it did not leave";
                continue;
            }
            Money matched = 0;
            for (const Seat& other : hand.seats)
                if (&other != &seat) matched = std::max(matched, other.put);
            const Money unmatched = std::max<Money>(0, seat.put - matched);
            if (seat.back != unmatched)
                return "the leaver got back " + std::to_string(seat.back) + " where nobody matched " +
                       std::to_string(unmatched);
            if (hand.cost < seat.put - seat.back) return "leaving cost less than what stayed in the pot";
            return {};
        }
        return "the leaver " + hand.leaver + " has no seat";
    }

    std::vector<const Seat*> in;
    for (const Seat& seat : hand.seats)
        if (!seat.folded) in.push_back(&seat);
    std::vector<std::string> winners;
    if (in.size() == 1) {
        ++totals.foldWins;
        winners.push_back(in.front()->name);
    } else {
        ++totals.showdowns;
        if (hand.board.size() != 5) return "a showdown with " + std::to_string(hand.board.size()) + " cards down";
        std::pair<int, int> best{-1, -1};
        for (const Seat* seat : in) {
            if (seat->hole.size() != 2) return seat->name + " at the showdown without two cards";
            best = std::max(best, Best(*seat, hand.board));
        }
        for (const Seat* seat : in)
            if (Best(*seat, hand.board) == best) winners.push_back(seat->name);
    }
    if (winners != hand.winners) return "the winners are not the best hands";

    const auto n = static_cast<Money>(winners.size());
    Money out = hand.share * n;
    for (const Seat& seat : hand.seats)
        out += seat.back;
    const Money remainder = hand.pot - out;
    if (remainder < 0 || remainder >= n)
        return std::to_string(out) + " paid out of a pot of " + std::to_string(hand.pot);
    std::vector<const Seat*> winning;
    for (const Seat& seat : hand.seats)
        if (std::find(winners.begin(), winners.end(), seat.name) != winners.end()) winning.push_back(&seat);
    if (n > 1) {
        ++totals.ties;
        totals.allInTies += hand.allIn;
        totals.unequalTies +=
            std::any_of(winning.begin(), winning.end(), [&](const Seat* w) { return w->put != winning.front()->put; });
    }
    for (const Seat& seat : hand.seats) {
        const bool won = std::find(winning.begin(), winning.end(), &seat) != winning.end();
        if (won) {
            totals.winnersRefunded += seat.back > 0;
            const Money gain = seat.back + hand.share - seat.put;
            if (gain < 0) return "the winner " + seat.name + " lost " + std::to_string(-gain);
            Money matched = 0;
            for (const Seat& other : hand.seats)
                if (std::find(winning.begin(), winning.end(), &other) == winning.end())
                    matched += std::min(other.put, seat.put);
            if (gain > matched)
                return "the winner " + seat.name + " took " + std::to_string(gain) + " where it matched " +
                       std::to_string(matched) + " of the others' chips";
        } else {
            Money matched = 0;
            for (const Seat* w : winning)
                matched = std::max(matched, std::min(seat.put, w->put));
            if (seat.put - seat.back > matched)
                return seat.name + " paid " + std::to_string(seat.put - seat.back) + " where a winner matched " +
                       std::to_string(matched);
        }
    }
    return {};
}

// A CSV row's fields: hand,balance,pot,winners,category,human_won,left
std::vector<std::string> Fields(const std::string& row) { return Split(row, ","); }

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hand_audit LOG CSV\n");
        return 2;
    }
    std::ifstream log(argv[1]);
    std::ifstream csv(argv[2]);
    if (!log || !csv) {
        std::fprintf(stderr, "hand_audit: cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    std::string row;
    std::getline(csv, row); // the header
    Totals totals;
    int faults = 0;
    auto fault = [&](const std::string& what, const std::string& line) {
        if (++faults <= 10) std::cout << "fault: " << what << "\n  " << line << "\n";
    };
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("Hand ", 0) != 0) continue;
        ++totals.hands;
        const std::variant<Hand, std::string> parsed = Parse(line);
        if (const std::string* unreadable = std::get_if<std::string>(&parsed)) {
            fault("unreadable: " + *unreadable, line);
            continue;
        }
        const Hand& hand = std::get<Hand>(parsed);
        if (const std::string broken = Audit(hand, totals); !broken.empty()) fault(broken, line);
        if (!std::getline(csv, row)) {
            fault("no CSV row", line);
            continue;
        }
        const std::vector<std::string> fields = Fields(row);
        if (fields.size() != 7 || fields[2] != std::to_string(hand.pot) || (fields[6] == "1") != hand.left ||
            fields[3] != std::to_string(hand.winners.size()))
            fault("the CSV row " + row + " is not this hand", line);
    }
    if (std::getline(csv, row)) fault("a CSV row with no hand in the log", row);
    std::cout << "hands " << totals.hands << ", left " << totals.left << ", won by folds " << totals.foldWins
              << ", showdowns " << totals.showdowns << ", with an all-in " << totals.allIns << "\n"
              << "ties " << totals.ties << ", with an all-in " << totals.allInTies
              << ", with unequal winning contributions " << totals.unequalTies << ", winners refunded "
              << totals.winnersRefunded << "\n"
              << "faults " << faults << "\n";
    return faults > 0 || totals.hands == 0 ? 1 : 0;
}
