#include "shell/HandHistory.h"

#include "cards/PlayerModel.h"
#include "money_view/InGameScreen.h"

namespace {
constexpr Color kGain{0.55f, 0.9f, 0.55f, 1};
constexpr Color kLoss{1.0f, 0.55f, 0.5f, 1};
constexpr Color kEven{0.86f, 0.93f, 0.88f, 1};

// How the hand ended, or the winning hand.
std::string HandColumn(int category) {
    if (category == HandAccount::kWonByFolds) return "Cả bàn Úp";
    if (category == HandAccount::kLeft) return "Rời bàn";
    return std::string(kCategoryNames[static_cast<std::size_t>(category)]);
}
} // namespace

HistoryLine HistoryLineOf(const HandAccount& account) {
    const Money result = account.humanResult;
    // An amount the money text shows as 0 is shown as no gain and no loss.
    const std::string amount = InGameScreen::ShortCutMoney(result < 0 ? -result : result, false);
    const bool even = amount == "0";
    const std::vector<std::string>& winners = account.winners;
    HistoryLine line;
    line.columns[0] = std::to_string(account.hand);
    line.columns[1] = even ? amount : (result > 0 ? "+" : "−") + amount;
    line.columns[2] = winners.empty()       ? "—"
                      : winners.size() == 1 ? winners[0]
                      : winners.size() == 2 ? winners[0] + ", " + winners[1]
                                            : std::to_string(winners.size()) + " người";
    line.columns[3] = HandColumn(account.category);
    line.resultColor = even ? kEven : result > 0 ? kGain : kLoss;
    return line;
}
