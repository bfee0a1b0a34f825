#include "server/RankWindow.h"

#include <algorithm>

std::vector<Entry> AroundWindow(std::vector<Entry> above, Entry own, std::vector<Entry> below, int limit) {
    // Nearest first, whatever order the store's union handed them in: the ranking is by score, then
    // by who registered first.
    std::sort(above.begin(), above.end(), [](const Entry& a, const Entry& b) {
        return a.score != b.score ? a.score < b.score : a.player > b.player;
    });
    std::sort(below.begin(), below.end(), [](const Entry& a, const Entry& b) {
        return a.score != b.score ? a.score > b.score : a.player < b.player;
    });
    const auto want = static_cast<std::size_t>(std::max(limit, 1) - 1);
    std::size_t fromAbove = std::min(above.size(), want / 2);
    std::size_t fromBelow = std::min(below.size(), want - fromAbove);
    fromAbove = std::min(above.size(), want - fromBelow); // a short end lends its share to the other
    std::vector<Entry> window;
    window.reserve(fromAbove + 1 + fromBelow);
    for (std::size_t i = fromAbove; i-- > 0;)
        window.push_back(std::move(above[i]));
    window.push_back(std::move(own));
    for (std::size_t i = 0; i < fromBelow; ++i)
        window.push_back(std::move(below[i]));
    const std::int64_t first = window[fromAbove].rank - static_cast<std::int64_t>(fromAbove);
    for (std::size_t i = 0; i < window.size(); ++i)
        window[i].rank = first + static_cast<std::int64_t>(i);
    return window;
}
