#include "cards/PlayerModel.h"

#include <algorithm>

PlayerModel::PlayerModel(CardList& community) : listHold(community) {}

int PlayerModel::GetValue(const std::string& name) {
    // Only the last digit is read: every three-character code is 10..14.
    if (name.size() == 2) return name[0] - 48;
    return name[1] - 38;
}

char PlayerModel::GetType(const std::string& name) { return name.back(); }

void PlayerModel::AddValue(const std::string& name) { l.push_back(name); }

void PlayerModel::Reset() {
    listHold.clear();
    mList.clear();
    l.clear();
    newPoint = 0;
    point = 0;
}

namespace {
// A card as the evaluator reads it: its value times 256 plus its suit character, so that integers
// sort by value and the suit is the low byte.
int Packed(const std::string& code) {
    return PlayerModel::GetValue(code) * 256 + static_cast<unsigned char>(PlayerModel::GetType(code));
}
int ValueOf(int packed) { return packed >> 8; }
int SuitOf(int packed) { return packed & 0xFF; }

// The same tests as the member functions, on the values of five cards sorted ascending and whether
// their suits are all one, so a seat's every evaluation needs neither copies of the codes nor a
// sort of strings. Cards of equal value may lie in either order: nothing else is read.
class Five {
public:
    Five(int v0, int v1, int v2, int v3, int v4, bool flush) : v_{v0, v1, v2, v3, v4}, flush_(flush) {}

    // Caculate with newPoint at 0: the category, and the score in `score`.
    int Category(int& score) const {
        const int r = Sanh();
        const int flush = flush_ ? v_[4] : -1;
        score = 0;
        if (r >= 14 && flush != -1) return score = r, 9;
        if (r != -1 && r <= 13 && flush != -1) return score = r, 8;
        if (TuQuy(score)) return 7;
        if (CuLu(score)) return 6;
        if (flush != -1) {
            for (int value : v_)
                score += value;
            return 5;
        }
        if (r != -1) return score = r, 4;
        if (BoBa(score)) return 3;
        if (HaiDoi(score)) return 2;
        if (MotDoi(score)) return 1;
        score = v_[0] * 10 + v_[1] * 100 + v_[2] * 1000 + v_[3] * 10000 + v_[4] * 100000;
        return 0;
    }

private:
    int Same(int a, int b) const {
        for (int i = a; i <= b; ++i)
            if (v_[i] != v_[a]) return -1;
        return v_[a];
    }
    int Sanh() const {
        for (int i = 1; i + 1 < 5; ++i) {
            if (v_[i + 1] != v_[i] + 1) {
                const bool wheel = v_[0] == 2 && v_[1] == 3 && v_[2] == 4 && v_[3] == 5 && v_[4] == 14;
                return wheel ? 5 : -1;
            }
        }
        return v_[1] == v_[0] + 1 ? v_[4] : -1;
    }
    bool TuQuy(int& score) const {
        int q = Same(0, 3);
        int kicker = 4;
        if (q == -1) {
            q = Same(1, 4);
            kicker = 0;
        }
        if (q == -1) return false;
        score = q * 100 + v_[kicker] * 10;
        return true;
    }
    bool CuLu(int& score) const {
        int t = Same(0, 2);
        int p = Same(3, 4);
        if (t == -1 || p == -1) {
            p = Same(0, 1);
            t = Same(2, 4);
        }
        if (t == -1 || p == -1) return false;
        score = t * 100 + p * 10;
        return true;
    }
    bool BoBa(int& score) const {
        if (int t = Same(0, 2); t != -1) {
            score = t * 1000 + v_[4] * 100 + v_[3] * 10;
        } else if (t = Same(1, 3); t != -1) {
            score = t * 1000 + v_[4] * 100 + v_[0] * 10;
        } else if (t = Same(2, 4); t != -1) {
            score = t * 1000 + v_[1] * 100 + v_[0] * 10;
        } else {
            return false;
        }
        return true;
    }
    bool HaiDoi(int& score) const {
        static constexpr int kLayouts[][5] = {{0, 1, 2, 3, 4}, {1, 2, 3, 4, 0}, {0, 1, 3, 4, 2}};
        for (const auto& layout : kLayouts) {
            const int low = Same(layout[0], layout[1]);
            const int high = Same(layout[2], layout[3]);
            if (low == -1 || high == -1) continue;
            score = std::max(low, high) * 1000 + std::min(low, high) * 100 + v_[layout[4]] * 10;
            return true;
        }
        return false;
    }
    bool MotDoi(int& score) const {
        for (int i = 1; i <= 4; ++i) {
            const int p = Same(i - 1, i);
            if (p == -1) continue;
            int weight = 10;
            score = p * 10000;
            for (int j = 0; j < 5; ++j) {
                if (j == i - 1 || j == i) continue;
                score += v_[j] * weight;
                weight *= 10;
            }
            return true;
        }
        return false;
    }

    std::array<int, 5> v_;
    bool flush_;
};

// Five packed cards, sorted ascending.
Five FiveOf(int a, int b, int c, int d, int e) {
    const int suit = SuitOf(a);
    const bool flush = SuitOf(b) == suit && SuitOf(c) == suit && SuitOf(d) == suit && SuitOf(e) == suit;
    return Five(ValueOf(a), ValueOf(b), ValueOf(c), ValueOf(d), ValueOf(e), flush);
}
} // namespace

void PlayerModel::UpdateCard() {
    // `point` is kept on purpose: within a hand the cards only grow, so the best score so far
    // is a floor the new cards can only beat.
    // Only two hole cards take part; a seat not yet dealt both is judged on what it has.
    const std::size_t holes = std::min<std::size_t>(l.size(), 2);
    const std::size_t n = holes + listHold.size();
    if (n >= 5 && AsLastJudged(holes)) return;
    id = 0;
    if (n < 5) return;
    const auto code = [&](std::size_t i) -> const std::string& { return i < holes ? l[i] : listHold[i - holes]; };

    // Each code is read once. Sorted, every five-card subset is sorted too; and the order the
    // subsets are tried in cannot change the result: the best category wins, and within it the
    // best score (with the kept `point` as a floor only while nothing beats a high card).
    sorted_.clear();
    for (std::size_t i = 0; i < n; ++i)
        sorted_.push_back(Packed(code(i)));
    std::sort(sorted_.begin(), sorted_.end());
    const int* s = sorted_.data();
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            for (std::size_t c = b + 1; c < n; ++c)
                for (std::size_t d = c + 1; d < n; ++d)
                    for (std::size_t e = d + 1; e < n; ++e) {
                        int score = 0;
                        const int category = FiveOf(s[a], s[b], s[c], s[d], s[e]).Category(score);
                        if (category > id) {
                            id = category;
                            point = score;
                        } else if (category == id && score > point) {
                            point = score;
                        }
                    }
    // What the last subset in ToHop's order, the last five cards dealt, leaves in mList and newPoint.
    mList.clear();
    for (std::size_t i = n - 5; i < n; ++i)
        mList.push_back(code(i));
    SortCard(mList);
    FiveOf(Packed(mList[0]), Packed(mList[1]), Packed(mList[2]), Packed(mList[3]), Packed(mList[4])).Category(newPoint);

    judged_.cards.assign(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(holes));
    judged_.cards.insert(judged_.cards.end(), listHold.begin(), listHold.end());
    judged_.id = id;
    judged_.point = point;
    judged_.newPoint = newPoint;
}

bool PlayerModel::AsLastJudged(std::size_t holes) const {
    const CardList& cards = judged_.cards;
    return id == judged_.id && point == judged_.point && newPoint == judged_.newPoint &&
           cards.size() == holes + listHold.size() &&
           std::equal(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(holes), cards.begin()) &&
           std::equal(listHold.begin(), listHold.end(), cards.begin() + static_cast<std::ptrdiff_t>(holes));
}

void PlayerModel::ToHop(int i, std::array<int, 10>& x, int n, int k, std::vector<std::vector<int>>& result) {
    for (int j = x[i - 1] + 1; j <= n - k + i; ++j) {
        x[i] = j;
        if (i == k) {
            result.push_back(XuatKetQua(x, k));
        } else {
            ToHop(i + 1, x, n, k, result);
        }
    }
}

std::vector<int> PlayerModel::XuatKetQua(const std::array<int, 10>& x, int k) {
    return std::vector<int>(x.begin() + 1, x.begin() + 1 + k);
}

int PlayerModel::Caculate(CardList& list) {
    SortCard(list);
    if (ThungPhaSanhChua(list)) return 9;
    if (SanhThung(list)) return 8;
    if (TuQuy(list)) return 7;
    if (CuLu(list)) return 6;
    if (Thung(list)) return 5;
    if (Sanh(list)) return 4;
    if (BoBa(list)) return 3;
    if (HaiDoi(list)) return 2;
    if (MotDoi(list)) return 1;
    newPoint = GetValue(list[0]) * 10 + GetValue(list[1]) * 100 + GetValue(list[2]) * 1000 + GetValue(list[3]) * 10000 +
               GetValue(list[4]) * 100000;
    return 0;
}

void PlayerModel::SortCard(CardList& list) {
    std::sort(list.begin(), list.end(),
              [](const std::string& a, const std::string& b) { return GetValue(a) < GetValue(b); });
}

bool PlayerModel::ThungPhaSanhChua(const CardList& list) {
    int r = CheckSanh(list);
    if (r >= 14 && CheckDongChat(list) != -1) {
        newPoint += r;
        return true;
    }
    return false;
}

bool PlayerModel::SanhThung(const CardList& list) {
    int r = CheckSanh(list);
    if (r != -1 && r <= 13 && CheckDongChat(list) != -1) {
        newPoint += r;
        return true;
    }
    return false;
}

bool PlayerModel::TuQuy(const CardList& list) {
    int q = CheckTheSame(list, 0, 3);
    int kicker = 4;
    if (q == -1) {
        q = CheckTheSame(list, 1, 4);
        kicker = 0;
    }
    if (q == -1) return false;
    newPoint += q * 100 + GetValue(list[kicker]) * 10;
    return true;
}

bool PlayerModel::CuLu(const CardList& list) {
    int t = CheckTheSame(list, 0, 2);
    int p = CheckTheSame(list, 3, 4);
    if (t == -1 || p == -1) {
        p = CheckTheSame(list, 0, 1);
        t = CheckTheSame(list, 2, 4);
    }
    if (t == -1 || p == -1) return false;
    newPoint += t * 100 + p * 10;
    return true;
}

bool PlayerModel::Thung(const CardList& list) {
    if (CheckDongChat(list) == -1) return false;
    newPoint = 0;
    for (const std::string& card : list)
        newPoint += GetValue(card);
    return true;
}

bool PlayerModel::Sanh(const CardList& list) {
    int r = CheckSanh(list);
    if (r == -1) return false;
    newPoint += r;
    return true;
}

bool PlayerModel::BoBa(const CardList& list) {
    auto v = [&](int i) { return GetValue(list[i]); };
    // The higher of the two other cards weighs 100, the lower 10.
    if (int t = CheckTheSame(list, 0, 2); t != -1) {
        newPoint = t * 1000 + v(4) * 100 + v(3) * 10;
    } else if (t = CheckTheSame(list, 1, 3); t != -1) {
        newPoint = t * 1000 + v(4) * 100 + v(0) * 10;
    } else if (t = CheckTheSame(list, 2, 4); t != -1) {
        newPoint = t * 1000 + v(1) * 100 + v(0) * 10;
    } else {
        return false;
    }
    return true;
}

bool PlayerModel::HaiDoi(const CardList& list) {
    struct Layout {
        int lowA, lowB, highA, highB, kicker;
    };
    static constexpr Layout kLayouts[] = {{0, 1, 2, 3, 4}, {1, 2, 3, 4, 0}, {0, 1, 3, 4, 2}};
    for (const Layout& layout : kLayouts) {
        int low = CheckTheSame(list, layout.lowA, layout.lowB);
        int high = CheckTheSame(list, layout.highA, layout.highB);
        if (low == -1 || high == -1) continue;
        newPoint = std::max(low, high) * 1000 + std::min(low, high) * 100 + GetValue(list[layout.kicker]) * 10;
        return true;
    }
    return false;
}

bool PlayerModel::MotDoi(const CardList& list) {
    for (int i = 1; i <= 4; ++i) {
        int p = CheckTheSame(list, i - 1, i);
        if (p == -1) continue;
        // The other three, still ascending: the highest weighs 1000, the lowest 10.
        int weight = 10;
        newPoint = p * 10000;
        for (int j = 0; j < 5; ++j) {
            if (j == i - 1 || j == i) continue;
            newPoint += GetValue(list[j]) * weight;
            weight *= 10;
        }
        return true;
    }
    return false;
}

int PlayerModel::CheckSanh(const CardList& list) {
    auto v = [&](size_t i) { return GetValue(list[i]); };
    for (size_t i = 1; i + 1 < list.size(); ++i) {
        if (v(i + 1) != v(i) + 1) {
            // The one place the ace counts low: A-2-3-4-5. Nothing wraps past the ace.
            bool wheel = v(0) == 2 && v(1) == 3 && v(2) == 4 && v(3) == 5 && v(4) == 14;
            return wheel ? 5 : -1;
        }
    }
    return v(1) == v(0) + 1 ? v(list.size() - 1) : -1;
}

int PlayerModel::CheckDongChat(const CardList& list) {
    char suit = GetType(list[0]);
    for (const std::string& card : list) {
        if (GetType(card) != suit) return -1;
    }
    return GetValue(list[4]);
}

int PlayerModel::CheckTheSame(const CardList& list, int a, int b) {
    int r = GetValue(list[a]);
    for (int i = a; i <= b; ++i) {
        if (GetValue(list[i]) != r) return -1;
    }
    return r;
}

bool PlayerModel::LonHon(const PlayerModel& other) const {
    return id > other.id || (id == other.id && point > other.point);
}

bool PlayerModel::BangNhau(const PlayerModel& other) const { return point == other.point && id == other.id; }
