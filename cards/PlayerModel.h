#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// A card code names one card: its value digits, then one suit character ("7b", "12c", "14r").
// Values run 2..14, the ace being 14. The same text is the name of the card's face image and
// of its card object.
using CardList = std::vector<std::string>;

// The names the seats show for each hand category, indexed by category.
inline constexpr std::array<std::string_view, 10> kCategoryNames = {
    "Mậu Thầu", "Một Đôi", "Hai Đôi", "Sám Cô", "Sảnh", "Thùng", "Cù Lũ", "Tứ Quý", "Sảnh Thùng", "Thùng Phá Sảnh",
};

// One seat's hand: its hole cards, the community cards it shares with every other seat, and
// the category (`id`) and score (`point`) of the best five cards found by the last UpdateCard.
// Scores order hands within a category by the game's own formulas, which are not a strict
// card-by-card comparison: some different hands tie and a few compare the "wrong" way.
class PlayerModel {
public:
    // `community` is the table's list of community codes; it must outlive the model.
    explicit PlayerModel(CardList& community);

    int id = 0;
    int point = 0;
    CardList& listHold;
    CardList l;
    CardList mList;
    int newPoint = 0;

    static int GetValue(const std::string& name);
    static char GetType(const std::string& name);
    void AddValue(const std::string& name);

    // Empties the shared community list too, so every seat sees no community cards.
    void Reset();

    // Evaluates l[0], l[1] and the community cards; further hole cards are ignored.
    void UpdateCard();

    // Index combinations of k out of 1..n, in lexicographic order; x[0] must be 0.
    static void ToHop(int i, std::array<int, 10>& x, int n, int k, std::vector<std::vector<int>>& result);
    static std::vector<int> XuatKetQua(const std::array<int, 10>& x, int k);

    // Sorts five codes, returns their category and adds their score to newPoint.
    int Caculate(CardList& list);
    static void SortCard(CardList& list);

    // The category tests take a sorted list of five codes.
    bool ThungPhaSanhChua(const CardList& list);
    bool SanhThung(const CardList& list);
    bool TuQuy(const CardList& list);
    bool CuLu(const CardList& list);
    bool Thung(const CardList& list);
    bool Sanh(const CardList& list);
    bool BoBa(const CardList& list);
    bool HaiDoi(const CardList& list);
    bool MotDoi(const CardList& list);

    static int CheckSanh(const CardList& list);
    static int CheckDongChat(const CardList& list);
    static int CheckTheSame(const CardList& list, int a, int b);

    // Compare what the last UpdateCard of each model left; neither evaluates.
    bool LonHon(const PlayerModel& other) const;
    bool BangNhau(const PlayerModel& other) const;

private:
    // Whether the cards UpdateCard reads and what it leaves are as the last evaluation left them:
    // it would find the same again. A bot looks at the human's hand at every one of its turns.
    bool AsLastJudged(std::size_t holes) const;

    std::vector<int> sorted_; // UpdateCard's cards, read once; kept to spare an allocation a call
    struct Judged {
        CardList cards; // the hole cards read, then the community cards
        int id = 0, point = 0, newPoint = 0;
    };
    Judged judged_;
};
