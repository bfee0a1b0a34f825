// The hand from the deal button to the end of each deal: the opening, the dealer and the stakes,
// the hole cards, and the three community deals.
#include "money_view/BettingController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "platform/services/Audio.h"
#include "table/GameSpeed.h"
#include "table/TableController.h"

namespace {
// The horizontal step between community cards: the third lies 3.4 to the right of cardExtend.
constexpr float kCommunityGap = 1.7f;
} // namespace

Sequence TableController::BatDau() {
    Engine::Instance().SetSpeed(ChosenSpeed());
    deck->SetActive(false);
    Reset();
    ++countVan;
    Text* label = uiController->countVan;
    if (label) {
        label->gameObject().SetActive(true);
        label->gameObject().localScale = {5, 5, 5};
        Tween::Scale(&label->gameObject(), 1, 0.5f);
        Tween::Fade(label, 1, 1.5f);
        label->text = "Ván " + std::to_string(countVan);
    }
    co_await Wait(1);
    if (Text* shown = uiController->countVan) {
        Tween::Fade(shown, 0, 0);
        Tween::Scale(&shown->gameObject(), 0, 0.2f);
    }
    PosDealerAndBetRound1();
    // The later stake is posted after 0.7 s, so this wait lets both stakes go in before any card
    // is dealt.
    co_await Wait(1);
    deck->SetActive(true);
    StartSequence(VongCount());
    StartSequence(Split());
}

void TableController::PosDealerAndBetRound1() {
    // turnDealer counts seats from 1, hence the -1 for the button's place. The same number taken
    // modulo n is therefore the seat after the dealer: with four seats, a turnDealer of 4 puts the
    // button at seat 3 and takes the stakes from seats 0 and 1.
    if (turnDealer < numPlayer)
        ++turnDealer;
    else
        turnDealer = 1;
    const int n = static_cast<int>(playerViews.size());
    Tween::Move(dealer, dealerPoints[ScenePosition(turnDealer - 1)], 0.5f);
    const Money stake = BettingController::instance->GetGroundMoney();
    nextTurnDealer = (turnDealer + 1) % n;
    StartSequence(PlayerBet(playerViews[turnDealer % n], stake, 0.3f));
    PosTurn(nextTurnDealer);
    StartSequence(PlayerBet(playerViews[nextTurnDealer], stake, 0.7f));
    // Runs at once, while both stakes are still waiting, so the stacks saved are those before the
    // stakes.
    SaveMoneyPlayer();
}

Sequence TableController::PlayerBet(Ref<PlayerView> pl, Money value, float duration) {
    co_await Wait(duration);
    if (!pl) co_return;
    // While this is set, NoteAction records the bet under kStake. Nothing is awaited between the
    // two assignments, so no other sequence can note an action under the wrong label.
    postingStake_ = true;
    pl->Bet(value);
    postingStake_ = false;
}

Sequence TableController::Split() {
    StartSequence(MoveDeck(false));
    co_await Wait(0.4f);
    const int n = static_cast<int>(playerViews.size());
    // A remainder keeps its sign in C++, so n is added before the second one: with four seats -1
    // becomes 3, while a winner at 2 stays 2.
    int p = (idWinner % n + n) % n; // no winner last hand (-1) deals from seat 0's neighbour order too
    for (int i = 0; i < 2 * numPlayer; ++i) {
        StartSequence(Split(0.1f * static_cast<float>(i), p));
        if (++p == numPlayer) p = 0;
    }
    // Counted from the same moment as the deals above: with four players the eighth card starts at
    // 0.7 s and this runs at 1.4 s, which leaves it time to arrive.
    StartSequence(DoneSplit(0.1f * static_cast<float>(numPlayer) * 2 + 0.6f));
}

Sequence TableController::Split(float duration, int playerID) {
    co_await Wait(duration);
    // The card is picked after the wait, not when the deal was scheduled, because the front of the
    // deck depends on the deals before it.
    if (deck->ChildCount() == 0) co_return;
    GameObject* card = deck->GetChild(0);
    StartSequence(playerViews[playerID]->RecieveCard(card->GetComponent<CardView>()));
    // The seat's view and its model share one index and must receive the same card, or the hand
    // shown and the hand judged would differ.
    playerModels[playerID].AddValue(card->name);
    PlayOneShot(Sound::Deal);
}

Sequence TableController::DoneSplit(float duration) {
    co_await Wait(duration);
    for (Sound sound : {Sound::DealtOne, Sound::DealtTwo})
        PlayOneShot(sound);
    StartSequence(MoveDeck(true));
    playerViews[0]->Finish(true);
    for (std::size_t seat = 1; seat < playerViews.size(); ++seat)
        playerViews[seat]->Finish(false);
    turn = nextTurnDealer;
    round = 2; // the two stakes count as the round's first two steps
    StartSequence(StepBet(0.7f));
}

Sequence TableController::MoveDeck(bool checkPos) {
    if (!checkPos) {
        Tween::MoveY(deck, 0.6f, 0.2f);
        co_return;
    }
    // Two moves on the same axis: the dip has to end before the deck leaves upwards, hence the
    // wait between them.
    Tween::MoveY(deck, -1, 0.3f);
    co_await Wait(0.3f);
    Tween::MoveY(deck, 10, 0.2f);
}

void TableController::DropCard() {
    GatherBets();
    // NewRound raises countRound, so successive calls deal 3, 1 and 1 cards, and the call that
    // finds 3 ends the hand.
    if (countRound == 0)
        StartSequence(NewRound(0.3f, 3));
    else if (countRound <= 2)
        StartSequence(NewRound(0.1f, 1));
    else
        FinishGame();
}

void TableController::GatherBets() {
    for (const Ref<PlayerView>& seat : playerViews) {
        gatheredPot += seat->roundBetting;
        seat->GatherRoundBet();
    }
}

Sequence TableController::NewRound(float duration, int num) {
    StartSequence(VongCount());
    co_await Wait(duration);
    StartSequence(MoveDeck(false));
    co_await Wait(0.5f);
    for (int i = 0; i < num && deck->ChildCount() > 0; ++i) {
        GameObject* card = deck->GetChild(0);
        // Read before the card joins the list, so it is the card's own index: the fourth card gets
        // 3 and lies 5.1 to the right.
        const float c = static_cast<float>(listCardView.size());
        const Vec3 place = cardExtend->worldPosition() + Vec3{kCommunityGap * c, 0, 0};
        Ref<CardView> view = card->GetComponent<CardView>();
        StartSequence(Split(0.3f * static_cast<float>(i), place, view));
        listCardView.push_back(view);
        listCardString.push_back(card->name);
        // This takes the card out of the deck at once, before its flight starts, so the next pass
        // finds a new card at index 0.
        card->SetParent(cardExtend, true);
    }
    ++countRound;
    round = 0;
    if (--turn < 0) turn = static_cast<int>(playerViews.size()) - 1;
    // Three cards start at 0, 0.3 and 0.6 s and fly for 0.4 s, so the last lands about when this
    // wait ends.
    co_await Wait(1);
    for (int i = 0; i < cardExtend->ChildCount(); ++i) {
        auto* card = cardExtend->GetChild(i)->GetComponent<CardView>();
        card->SetLayer(0);
        card->Image().sortingLayerName = "Default";
    }
    StartSequence(MoveDeck(true));
    ShowHumanHand();
    StartSequence(StepBet(0.5f * static_cast<float>(num)));
}

Sequence TableController::Split(float duration, Vec3 pos, Ref<CardView> card) {
    co_await Wait(duration);
    if (!card) co_return;
    // The callback holds its own Ref and tests it again, because the card may be destroyed during
    // the flight.
    Tween::Move(&card->gameObject(), pos, 0.4f, [card](bool landed) {
        if (landed && card) card->StartSequence(card->ShowCardExtend());
    });
    Tween::Scale(&card->gameObject(), 1.4f, 0.4f);
    PlayOneShot(Sound::Deal);
}
