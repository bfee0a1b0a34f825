/*
 * Sets up a card table, readies the deck for a deal and keeps the human's money in step between
 * seat, reserve and device. Start fills the deck once; StartGame then seats the players,
 * CheckMoneyPlayer starts a hand from the deal button, and Stop folds a running hand and clears
 * up. These three share seating_, which goes to Seated, InHand and Away in turn, and a deal is
 * refused while it is InHand. The human's balance is the seat's money plus money_Total, so code
 * that moves money between the two must keep their sum.
 */
#include "table/TableController.h"

#include <algorithm>

#include "money_view/BettingController.h"
#include "money_view/BettingScreen.h"
#include "money_view/InGameScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Platform.h"
#include "platform/ui/PanelManager.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "services/StoreKeys.h"
#include "table/GameSpeed.h"
#include "table/Settlement.h"

TableController* TableController::instance = nullptr;

namespace {
// Which scene position each seat index takes, by the number of seats in play. Positions run
// counter-clockwise from the human at the bottom; two players sit opposite each other.
constexpr std::array<std::array<int, 6>, 7> kSeatPositions{{
    {},
    {},
    {0, 3},
    {0, 2, 4},
    {0, 2, 3, 4},
    {0, 1, 2, 4, 5},
    {0, 1, 2, 3, 4, 5},
}};
} // namespace

void TableController::Awake() { instance = this; }

// A newer table may already have put itself in instance; only the table still registered there
// clears it.
void TableController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TableController::Start() {
    Engine::Instance().SetSpeed(ChosenSpeed());
    gameCount = 0;
    InitCard();
}

// Adds one card per face under the deck and removes none, so a second call would leave two sets
// there.
void TableController::InitCard() {
    listCardView.clear();
    listCardString.clear();
    for (const Sprite& face : gameData->cardSprite) {
        GameObject& card = Instantiate(cardPrefab, deck->worldPosition(), deck);
        card.GetComponent<CardView>()->SetValue(back, face);
    }
}

void TableController::Shuffle(GameObject* tr) {
    // Sattolo's variant: j is always past k, so the permutation is one cycle.
    const int n = tr->ChildCount();
    RandomSource& random = *Platform().random;
    // Stops at n - 2 so that at least one index past k is left to draw; a pile of none or one is
    // left as it is.
    for (int k = 0; k < n - 1; ++k) {
        const int j = random.Range(k + 1, n);
        tr->GetChild(k)->SwapSiblings(*tr->GetChild(j));
    }

    // The restack always squares up the deck, whichever pile was shuffled, over the deck's own cards.
    const int count = deck->ChildCount();
    for (int p = 0; p < count; ++p) {
        GameObject* card = deck->GetChild(p);
        // The first child gets the highest layer and the largest shift: with 52 cards, child 0 has
        // layer 51 and x = -0.765, and the last child has layer 0 and x = 0.
        const int order = count - 1 - p;
        card->GetComponent<CardView>()->SetLayer(order);
        const Vec3 world = card->worldPosition();
        card->SetWorldPosition({-0.015f * static_cast<float>(order), world.y, world.z});
    }
}

void TableController::DestroyChildren(GameObject* parent) {
    if (!parent) return;
    // Goes from the last child down, so the indices still to visit hold even if a destroyed child
    // leaves its parent at once.
    for (int i = parent->ChildCount() - 1; i >= 0; --i)
        Destroy(parent->GetChild(i));
}

void TableController::StartGame(int players) {
    countVan = 0;
    deck->SetActive(false);
    ScaleMoneyPlayer();
    Human().gameObject().localScale = {1, 1, 1};
    numPlayer = players;
    // All six scene seats are reset, not just playerViews, because the new game may use other
    // positions than the last one.
    for (const Ref<PlayerView>& seat : initPlayerViews)
        seat->Reset(deck);
    for (const Ref<CardView>& card : listCardView)
        if (card) card->Reset(deck);
    DestroyChildren(objWinAll);
    DestroyChildren(vong);
    InitPlayer(numPlayer);
    LimitTienCuocTrong1Ban();
    // The last table's pot is no part of this one, which has dealt nothing yet.
    BettingController::instance->Reset(uiController->current_bet);
    seating_ = Seating::Seated;
    HideHandTexts();
}

// Maps seat indices, which run without gaps, to scene positions, which may skip some: with 3
// players, seats 0, 1 and 2 take positions 0, 2 and 4. Every position is switched off first, so
// those left over from a larger table stay hidden.
void TableController::InitPlayer(int numP) {
    const int players = std::clamp(numP, 2, 6); // the table has no other arrangements
    playerViews.assign(static_cast<std::size_t>(players), {});
    for (std::size_t position = 0; position < initPlayerViews.size(); ++position) {
        initPlayerViews[position]->gameObject().SetActive(false);
        if (position > 0 && listInfoUI[position]) listInfoUI[position]->SetActive(false);
    }
    for (int seat = 0; seat < players; ++seat) {
        const int position = kSeatPositions[players][seat];
        playerViews[seat] = initPlayerViews[position];
        if (seat > 0 && listInfoUI[position]) listInfoUI[position]->SetActive(true);
    }
    for (const Ref<PlayerView>& seat : playerViews) {
        seat->gameObject().SetActive(true);
        seat->onAction = Owned(*this, [this](const PlayerView& who, const std::string& action, Money amount) {
            NoteAction(who, action, amount);
            // The human's cards turned face down take their name with them.
            if (who.off && &who == &Human() && humanHand) humanHand->gameObject().SetActive(false);
        });
    }
    playerModels.clear();
    playerModels.reserve(playerViews.size());
    for (std::size_t seat = 0; seat < playerViews.size(); ++seat)
        playerModels.emplace_back(listCardString);
    // Starts at 1 because seat 0 is the human, who must not be given a bot's name and stack.
    for (std::size_t seat = 1; seat < playerViews.size(); ++seat)
        if (nameControler) nameControler->SetValuePlayer(playerViews[seat], false);
}

// The inverse of the seat table: with 4 players, seat 1 gives 2. InitPlayer fills playerViews from
// initPlayerViews, so the search finds its seat.
int TableController::ScenePosition(int seat) const {
    const auto found = std::find(initPlayerViews.begin(), initPlayerViews.end(), playerViews[seat]);
    return static_cast<int>(found - initPlayerViews.begin());
}

// Splits the balance: 50000 with a limit of 20000 leaves 20000 on the seat and 30000 in reserve.
// GetMoneyLimit returns at most the seat's money, so the reserve is not negative. It overwrites
// money_Total, so an earlier reserve must be back on the seat before this runs.
void TableController::LimitTienCuocTrong1Ban() {
    PlayerView& human = Human();
    limitTienCuoc = uiController->GetMoneyLimit();
    money_Total = human.money - limitTienCuoc;
    if (human.money > limitTienCuoc) {
        human.money = limitTienCuoc;
        ShowMoneyPlayer(human.money);
    }
}

void TableController::Reset() {
    vongCount = 0;
    gatheredPot = 0;
    round = 0;
    countRound = 0;
    for (int i = 0; i < deck->ChildCount(); ++i)
        deck->GetChild(i)->GetComponent<CardView>()->Image().sortingLayerName = "Bai";
    BettingController::instance->Reset(uiController->current_bet);
    for (const Ref<PlayerView>& seat : playerViews)
        seat->Reset(deck);
    for (PlayerModel& model : playerModels)
        model.Reset();
    // Must come before listCardView is cleared below, which drops the table's list of these cards.
    for (const Ref<CardView>& card : listCardView)
        if (card) card->Reset(deck);
    DestroyChildren(objWinAll);
    DestroyChildren(vong);
    listCardView.clear();
    listCardString.clear();
    for (const Ref<PlayerView>& seat : initPlayerViews)
        seat->gameObject().localScale = {1, 1, 1};
    // Has to precede Shuffle, which sets only x and keeps each card's y and z; zeroing afterwards
    // would undo its spread.
    for (int i = 0; i < deck->ChildCount(); ++i) {
        GameObject* card = deck->GetChild(i);
        card->localPosition = {0, 0, 0};
        card->localScale = {1, 1, 1};
        card->localRotation = 0;
    }
    Shuffle(deck);
    StartSequence(MoveDeck(true));
    handActions_.clear();
    seatActions_.assign(playerViews.size(), {});
    notedStreet_ = 0;
    noting_ = true;
    // Taken before the hand's first bet, as the stack that the hand's result is measured from.
    humanAtDeal_ = Human().money;
    HideHandTexts();
}

void TableController::CheckMoneyPlayer() {
    // The deal button goes only at the next frame: a second tap meanwhile must not deal again.
    if (seating_ == Seating::InHand) {
        Log("TableController: a hand is being played; the deal button is ignored");
        return;
    }
    PlayerView& human = Human();
    // A seat with 5 and a reserve of 5000 is sent out to fetch money, and no hand starts. With
    // less than 1000 in reserve, the stake check below decides.
    if (money_Total >= 1000 && human.money < 10) {
        uiController->txtDonate->text = TableScreens::kLeaveTableText;
        PanelManager::instance->Show("Overlay", PanelManager::kUncategorized);
        PanelManager::instance->Show("MoneyDonatePanel", PanelManager::kUncategorized);
        return;
    }
    if (human.money < BettingController::instance->GetGroundMoney()) {
        uiController->ThongBaoKhongDuTienCuoc();
    } else {
        StartSequence(uiController->SetActiveButtonReplay(0, false));
        // Set before BatDau is started, so the guard above already refuses another tap.
        seating_ = Seating::InHand;
        StartSequence(BatDau());
    }
    SaveMoneyPlayer();
}

void TableController::Stop() {
    if (seating_ == Seating::InHand) {
        // Leaving folds the hand. What the other seats matched stays in the pot; what none of them
        // matched, the excess the showdown would hand back, comes back before the balance is saved.
        std::vector<Money> refunds(playerViews.size(), 0);
        // If the human put in 5000 and the highest other seat 3000, 2000 comes back. Only entry 0
        // is filled, since the human is seat 0.
        refunds[0] = LeavingRefund(Contributions(), 0);
        if (refunds[0] > 0) Human().ReceivedMoney(refunds[0]);
        SaveMoneyPlayer();
        RecordLeftHand(refunds);
    }
    // Follows the refund and the record, which need the hand's state as it stood on leaving.
    StopAllSequences();
    Engine::Instance().SetSpeed(ChosenSpeed());
    for (const Ref<PlayerView>& seat : initPlayerViews)
        seat->GatherRoundBet();
    seating_ = Seating::Away;
    onTurn->SetActive(false);
    HideHandTexts();
    // The panel runs the betting step that follows the human's action; leaving the table ends it too.
    if (BettingScreen::instance) BettingScreen::instance->StopAllSequences();
    if (BettingController::instance) BettingController::instance->DestroyChips();
}

// Saves both parts together; the seat's money alone would lose the reserve.
void TableController::SaveMoneyPlayer() {
    StoreKeys::MoneyPlayer.Set(MoneyToFloat(Human().money) + MoneyToFloat(money_Total));
}

void TableController::ShowMoneyPlayer(Money money) {
    if (Human().moneyTxt) Human().moneyTxt->text = "$ " + InGameScreen::ShortCutMoney(money, false);
}

void TableController::ScaleMoneyPlayer() {
    ShowMoneyPlayer(Human().money);
    // The count includes the leading "$ ", so the large size fits amounts of up to 14 characters.
    if (Text* text = Human().moneyTxt) text->fontSize = CharacterCount(text->text) <= 16 ? 25 : 20;
}

// A contribution of 50000 pays 5000, while 9000 gives 900, below the floor, and pays 10000. The
// offer and the payment both call this, so they agree as long as the human's betting does not
// change in between.
Money TableController::VideoReward() const {
    const Money reward = FloatToMoney(MoneyToFloat(Human().betting) * 0.1f);
    return reward < 1000 ? 10000 : reward;
}

void TableController::WatchVideo() {
    uiController->txtMoneyXemVideo->text =
        "Hết tiền!\nXem video để nhận thêm\n$" + InGameScreen::ShortCutMoney(VideoReward(), false);
}

void TableController::Receive10PercentMoney() {
    PlayerView& human = Human();
    human.money += VideoReward();
    ShowMoneyPlayer(human.money);
    SaveMoneyPlayer();
}

// Puts the reserve back on the seat: 500 with 30000 in reserve becomes 30500. Zeroing the reserve
// keeps the total the same and makes a repeated call harmless; the label and the saved balance are
// left to the caller.
void TableController::UpdateMoneyPlayerTemp() {
    if (money_Total <= 0) return;
    Human().money += money_Total;
    money_Total = 0;
}
