/*
 * Turns an account into the line shown to the player, worded by how the hand ended and how many
 * won.
 */
#include "table/HandAccount.h"

#include "cards/PlayerModel.h"
#include "money_view/InGameScreen.h"

std::string ResultLine(const HandAccount& result) {
    // An account with kLeft has no winners and ends here, so its category of -2 never becomes an
    // index into kCategoryNames.
    if (result.winners.empty()) return "";
    const std::string amount = InGameScreen::ShortCutMoney(result.won, false);
    if (result.category == HandAccount::kWonByFolds)
        return result.winners.front() + " thắng " + amount + ": những người khác đều Úp";
    const std::string with = " với " + std::string(kCategoryNames[static_cast<std::size_t>(result.category)]);
    if (result.winners.size() == 1) return result.winners.front() + " thắng " + amount + with;
    const std::string who = result.winners.size() == 2 ? result.winners[0] + " và " + result.winners[1]
                                                       : std::to_string(result.winners.size()) + " người";
    // A tie between the only two payers: 100 and 100 make shares of 100, less the 100 put in.
    if (result.won == 0) return who + " hòa" + with;
    return who + " hòa, mỗi người " + amount + with;
}
