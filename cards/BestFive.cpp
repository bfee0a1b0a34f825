/*
 * Finds the cards behind a stored result by scoring five-card subsets again with a scratch
 * PlayerModel until one matches the model's id and point.
 */
#include "cards/BestFive.h"

CardList BestFive(const PlayerModel& model) {
    CardList cards;
    for (std::size_t i = 0; i < 2 && i < model.l.size(); ++i)
        cards.push_back(model.l[i]);
    cards.insert(cards.end(), model.listHold.begin(), model.listHold.end());
    const std::size_t n = cards.size();
    if (n < 5) return {};
    CardList noCommunity;
    PlayerModel judge(noCommunity);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
            for (std::size_t c = b + 1; c < n; ++c)
                for (std::size_t d = c + 1; d < n; ++d)
                    for (std::size_t e = d + 1; e < n; ++e) {
                        CardList five{cards[a], cards[b], cards[c], cards[d], cards[e]};
                        // Straights, full houses and fours add to newPoint instead of setting it,
                        // so a leftover score would spoil the match.
                        judge.newPoint = 0;
                        if (judge.Caculate(five) == model.id && judge.newPoint == model.point)
                            return {cards[a], cards[b], cards[c], cards[d], cards[e]};
                    }
    return {};
}
