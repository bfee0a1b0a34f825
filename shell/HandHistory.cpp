/*
 * Turns a kept hand into the texts the history panels show: four columns and a colour for the
 * list, and a title, seat rows and an outcome for the detail. The functions only read the record
 * and keep nothing between calls. DetailRows builds its cells from ActionText, and the category
 * kLeft is singled out wherever a result would otherwise be announced.
 */
#include "shell/HandHistory.h"

#include "cards/PlayerModel.h"
#include "money_view/InGameScreen.h"

namespace {
constexpr Color kGain{0.55f, 0.9f, 0.55f, 1};
constexpr Color kLoss{1.0f, 0.55f, 0.5f, 1};
constexpr Color kEven{0.86f, 0.93f, 0.88f, 1};

// How the hand ended, or the winning hand.
std::string HandColumn(int category) {
    // Both special categories must be caught before the last line, which uses what remains as an
    // index into kCategoryNames.
    if (category == HandAccount::kWonByFolds) return "Cả bàn Úp";
    if (category == HandAccount::kLeft) return "Rời bàn";
    return std::string(kCategoryNames[static_cast<std::size_t>(category)]);
}

std::string Short(Money amount) { return InGameScreen::ShortCutMoney(amount, true); }
} // namespace

HistoryLine HistoryLineOf(const KeptHand& record) {
    const HandAccount& account = record.account;
    const Money result = account.humanResult;
    // An amount the money text shows as 0 is shown as no gain and no loss.
    const std::string amount = InGameScreen::ShortCutMoney(result < 0 ? -result : result, false);
    // The test is on the text, so the sign and the colour below agree with the figure the player
    // reads.
    const bool even = amount == "0";
    const std::vector<std::string>& winners = account.winners;
    HistoryLine line;
    line.columns[0] = std::to_string(record.number);
    line.columns[1] = even ? amount : (result > 0 ? "+" : "−") + amount;
    // Up to two winners are named; three give "3 người".
    line.columns[2] = winners.empty()       ? "—"
                      : winners.size() == 1 ? winners[0]
                      : winners.size() == 2 ? winners[0] + ", " + winners[1]
                                            : std::to_string(winners.size()) + " người";
    line.columns[3] = HandColumn(account.category);
    line.resultColor = even ? kEven : result > 0 ? kGain : kLoss;
    line.newTable = account.hand == 1;
    return line;
}

std::string ActionText(const KeptHand::Action& action) {
    // A fold, or an action that moved no money, shows its label without a figure.
    if (action.label == "Úp" || action.amount <= 0) return action.label;
    // A raise's label ends in its sign and takes the amount without a space.
    const bool joined = !action.label.empty() && action.label.back() == '+';
    return action.label + (joined ? "" : " ") + Short(action.amount);
}

std::vector<DetailRow> DetailRows(const KeptHand& record) {
    std::vector<DetailRow> rows;
    for (const KeptHand::Seat& seat : record.seats) {
        DetailRow row;
        row.name = seat.name;
        for (const KeptHand::Action& action : seat.actions) {
            // The street is used as an index unchecked, so it must lie in 0..kStreets - 1.
            std::string& street = row.streets[static_cast<std::size_t>(action.street)];
            street += (street.empty() ? "" : ", ") + ActionText(action);
        }
        // A seat that got nothing back keeps the empty string it was made with.
        if (seat.got > 0) row.got = Short(seat.got);
        rows.push_back(row);
    }
    return rows;
}

std::string DetailTitle(const KeptHand& record) {
    const std::string title = "Ván " + std::to_string(record.number);
    return record.account.category == HandAccount::kLeft ? title + " · Rời bàn" : title;
}

std::string DetailOutcome(const KeptHand& record) {
    if (record.account.category == HandAccount::kLeft) return "Bạn đã rời bàn khi ván chưa xong";
    return ResultLine(record.account);
}
