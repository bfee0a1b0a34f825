/*
 * Compares the stake and the reserve with the last figures written in each frame, and rewrites a
 * label only on a difference.
 */
#include "shell/TopBar.h"

#include "money_view/BettingController.h"
#include "money_view/InGameScreen.h"

namespace {
std::string Short(Money money) { return InGameScreen::ShortCutMoney(money, true); }
} // namespace

void TopBar::Update() {
    if (!table || !BettingController::instance) return;
    const Money stake = BettingController::instance->GetGroundMoney();
    // The figure is remembered only once a label has taken it, so a label set later still gets its
    // text.
    if (stake != shownStake_ && stakes) {
        stakes->text = "Cược " + Short(stake) + " / " + Short(2 * stake);
        shownStake_ = stake;
    }
    const Money kept = table->money_Total;
    if (kept != shownReserve_ && reserve) {
        reserve->text = "Giữ riêng: " + Short(kept);
        shownReserve_ = kept;
    }
}
