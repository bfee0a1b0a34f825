// The betting turn loop: one StepBet per seat's turn, each starting the next, until a round closes.
#include "money_view/BettingScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "table/GameSpeed.h"
#include "table/TableController.h"

Sequence TableController::StepBet(float duration) {
    if (HumanHasNothingToDecide()) Engine::Instance().SetSpeed(kOutOfHandSpeed);
    const int n = static_cast<int>(playerViews.size());
    if (countRound <= 2 && PlayerView::countOff >= n - 1) {
        FinishGame();
        co_return;
    }
    const int num = n;
    ++round;
    ++turn;
    co_await Wait(0.2f);

    const PlayerView& next = *playerViews[turn % n];
    if (!next.off && next.money >= 10) PosTurn(turn % n);
    co_await Wait(duration - 0.1f);

    if (turn >= n) turn = 0;
    PlayerView& seat = *playerViews[turn];
    // Nobody is left to bet against.
    if (CheckTurnBetMoney(turn) && seat.GetValueFollow() == 0) co_return DropCard();
    // One seat left, or two full laps of steps.
    if (PlayerView::countOff >= n - 1 || (round - 1) / num >= 2) co_return DropCard();
    if (seat.off || seat.IsLastOf()) {
        StartSequence(StepBet(0));
        co_return;
    }
    // Everyone has had a turn and the bets are level.
    if (seat.GetValueFollow() == 0 && round > num) co_return DropCard();
    if (turn != 0) {
        BotBet();
        StartSequence(StepBet(0.7f));
        co_return;
    }
    if (BettingScreen::instance) BettingScreen::instance->Show(CheckEndRound());
}

void TableController::PosTurn(int turnP) {
    const PlayerView& seat = *playerViews[turnP];
    const Vec3 at = seat.gameObject().worldPosition();
    const float side = seat.direct == 1 ? 2.5f : -2.5f;
    const Vec3 target{at.x + side, at.y, 0};
    // Hidden since the last hand ended, it appears at the seat: a slide from where it was would
    // cross the table.
    if (!onTurn->activeSelf()) {
        Tween::Kill(onTurn);
        onTurn->SetWorldPosition(target);
        onTurn->SetActive(true);
        return;
    }
    Tween::Move(onTurn, target, 0.25f);
}

bool TableController::CheckTurnBetMoney(int id) const {
    for (int i = 0; i < static_cast<int>(playerViews.size()); ++i) {
        if (i == id) continue;
        if (playerViews[i]->money > 0 && !playerViews[i]->off) return false;
    }
    return true;
}

bool TableController::HumanHasNothingToDecide() const {
    const PlayerView& human = Human();
    return human.off || human.IsLastOf() || (CheckTurnBetMoney(0) && human.GetValueFollow() == 0);
}

bool TableController::CheckEndRound() const { return (round - 1) / static_cast<int>(playerViews.size()) < 2; }
