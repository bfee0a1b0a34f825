// Card codes are the names of the scene's face images, so the readers meet whatever text an image
// was given. The input is split into words at spaces, line breaks and commas: every word goes
// through the readers, and the words that are real, distinct cards are dealt to two seats and the
// table, in order, and evaluated the way a hand grows.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cards/CardCode.h"
#include "cards/PlayerModel.h"
#include "fuzz/Finding.h"

namespace {

// More words only repeat what the first ones reach, and a long input would be slow for nothing.
constexpr std::size_t kMaxWords = 64;

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == ',') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
        if (words.size() == kMaxWords) return words;
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

void CheckReaders(const std::string& word) {
    static const std::vector<std::string> deck = DeckCodes();
    const bool inDeck = std::ranges::find(deck, word) != deck.end();
    Expect(IsCardCode(word) == inDeck, "IsCardCode(\"" + word + "\") accepts exactly the deck's 52 codes");
    // Both readers are defined on any non-empty text; only a real card's answer means anything.
    const int value = PlayerModel::GetValue(word);
    const char suit = PlayerModel::GetType(word);
    (void)SuitSymbol(suit);
    (void)IsRedSuit(suit);
    if (!inDeck) return;
    Expect(value >= 2 && value <= 14, "a card's value is 2..14: " + word);
    Expect(CardCode(value, suit) == word, "value and suit write the code back: " + word);
    Expect(SuitSymbol(suit) != "?", "a card's suit has a symbol: " + word);
    Expect(CardLabel(word) == RankLabel(value) + std::string(SuitSymbol(suit)), "a card's label is rank + suit");
}

// The category of five cards, from counts of values: an independent reading of the same rules.
int ReferenceCategory(const std::array<std::string, 5>& hand) {
    std::map<int, int> counts;
    std::set<char> suits;
    for (const std::string& card : hand) {
        ++counts[PlayerModel::GetValue(card)];
        suits.insert(PlayerModel::GetType(card));
    }
    std::vector<int> shape;
    for (auto [value, count] : counts)
        shape.push_back(count);
    std::ranges::sort(shape, std::greater<>());
    const int low = counts.begin()->first, high = counts.rbegin()->first;
    // A-2-3-4-5: five values whose second highest is the five.
    const bool wheel = counts.size() == 5 && high == 14 && std::next(counts.rbegin())->first == 5;
    const bool straight = counts.size() == 5 && (high - low == 4 || wheel);
    const bool flush = suits.size() == 1;
    if (straight && flush) return high == 14 && !wheel ? 9 : 8;
    if (shape[0] == 4) return 7;
    if (shape[0] == 3 && shape[1] == 2) return 6;
    if (flush) return 5;
    if (straight) return 4;
    if (shape[0] == 3) return 3;
    if (shape[0] == 2 && shape[1] == 2) return 2;
    if (shape[0] == 2) return 1;
    return 0;
}

int ReferenceBest(const std::vector<std::string>& cards) {
    int best = 0;
    const int n = static_cast<int>(cards.size());
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            for (int c = b + 1; c < n; ++c)
                for (int d = c + 1; d < n; ++d)
                    for (int e = d + 1; e < n; ++e)
                        best = std::max(best, ReferenceCategory({cards[a], cards[b], cards[c], cards[d], cards[e]}));
    return best;
}

struct Evaluation {
    int id;
    int point;
};

// A model of its own, with its own community list in reverse order and the hole cards swapped:
// the best five cards cannot depend on the order the cards lie in.
Evaluation Fresh(const std::string& first, const std::string& second, const CardList& community) {
    CardList reversed(community.rbegin(), community.rend());
    PlayerModel model(reversed);
    model.AddValue(second);
    model.AddValue(first);
    model.UpdateCard();
    return {model.id, model.point};
}

void CheckHand(const std::vector<std::string>& cards) {
    CardList community;
    PlayerModel a(community), b(community);
    a.Reset();
    b.Reset();
    a.AddValue(cards[0]);
    a.AddValue(cards[1]);
    b.AddValue(cards[2]);
    b.AddValue(cards[3]);
    const std::size_t onTable = cards.size() - 4;
    for (std::size_t shown : {0, 3, 4, 5}) {
        if (shown > onTable) break;
        while (community.size() < shown)
            community.push_back(cards[4 + community.size()]);
        a.UpdateCard();
        b.UpdateCard();
        for (PlayerModel* model : {&a, &b}) {
            const std::string what = " with " + std::to_string(shown) + " community cards";
            Expect(model->id >= 0 && model->id <= 9, "the category is 0..9" + what);
            Evaluation fresh = Fresh(model->l[0], model->l[1], community);
            Expect(fresh.id == model->id && fresh.point == model->point,
                   "a hand evaluated as it grows scores as one evaluated at once" + what);
            std::vector<std::string> seven = {model->l[0], model->l[1]};
            seven.insert(seven.end(), community.begin(), community.end());
            Expect(model->id == ReferenceBest(seven), "the category is the best five cards' class" + what);
            if (shown == 0) Expect(model->point == 0, "before the flop every score is 0");
        }
        const int verdicts = int(a.LonHon(b)) + int(b.LonHon(a)) + int(a.BangNhau(b));
        Expect(verdicts == 1, "of two hands exactly one wins, or they tie");
        Expect(a.BangNhau(b) == b.BangNhau(a), "a tie is a tie both ways");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> words = Words({reinterpret_cast<const char*>(data), size});
    std::vector<std::string> cards;
    for (const std::string& word : words) {
        CheckReaders(word);
        if (IsCardCode(word) && std::ranges::find(cards, word) == cards.end() && cards.size() < 9)
            cards.push_back(word);
    }
    if (cards.size() >= 4) CheckHand(cards);

    // Text that names no card must not take the evaluator down either; seven words at most, as a
    // seat never holds more than two cards with five on the table.
    CardList table(words.begin() + std::min<std::size_t>(2, words.size()),
                   words.begin() + std::min<std::size_t>(7, words.size()));
    PlayerModel any(table);
    for (std::size_t i = 0; i < 2 && i < words.size(); ++i)
        any.AddValue(words[i]);
    any.UpdateCard();
    Expect(any.id >= 0 && any.id <= 9, "the category is 0..9 whatever the cards' names");
    return 0;
}
