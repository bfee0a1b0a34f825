/*
 * Keeps one seat's stack, bets and cards and shows each change on its labels. Follow, Bet and
 * BetAll first move money from the stack to `betting`, and Put then shows the round's bet, sends
 * the chips to the BettingController and reports the action through `onAction`. `betting` runs
 * until Reset, while `roundBetting` is cleared by each GatherRoundBet. Cards arrive through
 * RecieveCard, are laid out by Finish and go back in Reset.
 */
#include "seats/PlayerView.h"

#include "cards/PlayerModel.h"
#include "money_view/BettingController.h"
#include "money_view/InGameScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "platform/services/Audio.h"
#include "platform/services/Platform.h"
#include "platform/util/Random.h"

// One count of folds for all seats together; Reset on any seat sets it back to 0.
int PlayerView::countOff = 0;

namespace {
constexpr float kCardHalfGap = 0.57f;

std::string Short(Money money) { return InGameScreen::ShortCutMoney(money, true); }
} // namespace

PlayerView::PlayerView() {
    for (std::size_t id = 0; id < nameID.size(); ++id)
        nameID[id] = std::string(kCategoryNames[id]);
}

// What the seat still owes to match the highest bet. Less than 10 counts as nothing: with the
// highest at 500 and 495 already in, the 5 left gives 0, and so does a seat that is ahead.
Money PlayerView::GetValueFollow() const {
    const Money highest = BettingController::instance ? BettingController::instance->betting : 0;
    const Money owed = highest - betting;
    return owed < 10 ? 0 : owed;
}

// `betting` must already include `amount` when this runs, because the controller is given the
// seat's new total along with the sum just added.
void PlayerView::Put(const std::string& action, Money amount) {
    roundBetting += amount;
    ShowRoundBet();
    // Chips start at the bet plate, or at the seat itself when it has no plate.
    const Vec3 from = plateTxt ? platePoint : gameObject().worldPosition();
    if (BettingController::instance) BettingController::instance->Bet(from, amount, betting);
    if (onAction) onAction(*this, action, amount);
}

void PlayerView::ShowRoundBet() {
    if (!plateTxt) return;
    plateTxt->gameObject().SetActive(roundBetting > 0);
    if (roundBetting > 0) plateTxt->text = Short(roundBetting);
}

void PlayerView::GatherRoundBet() {
    roundBetting = 0;
    ShowRoundBet();
}

void PlayerView::ScaleMoneyPlayer() {
    if (table) table->ScaleMoneyPlayer();
}

void PlayerView::Follow() {
    const Money owed = GetValueFollow();
    // A stack smaller than the debt goes in whole: with 300 left and 500 owed, BetAll puts in 300.
    // An exact match stays a follow and leaves 0.
    if (money - owed < 0) return BetAll();
    betting += owed;
    money -= owed;
    ShowMoneyPlayer(money);
    ShowOptionText("Theo");
    Put("Theo", owed);
    PlayOneShot(Sound::Follow);
}

// `value` is the raise on top of the call, cut down to tens. With 50 owed, a value of 237 gives a
// raise of 230 and a total of 280, so a stack of 1000 drops to 720. A total above the stack
// becomes an all-in.
void PlayerView::Bet(Money value) {
    const Money raise = value - value % 10;
    const Money total = GetValueFollow() + raise;
    if (money - total < 0) return BetAll();
    if (raise == 0) Follow();
    if (money == total) BetAll();
    if (raise <= 0 || money <= total) return;
    betting += total;
    const Money rest = money - total;
    money = rest - rest % 10; // the stack left after a raise is cut to tens; the cut is lost
    ShowMoneyPlayer(money);
    ShowOptionText("Tố +" + Short(total));
    ScaleMoneyPlayer();
    Put("Tố +", total);
}

void PlayerView::BetAll() {
    // Copied first, since `money` is already 0 when Put needs the sum.
    const Money all = money;
    ShowOptionText("Tất Tay");
    betting += all;
    money -= all;
    Put("Tất Tay", all);
    ShowMoneyPlayer(money);
}

void PlayerView::OffCard() {
    off = true;
    for (const Ref<CardView>& card : cardList)
        if (card) card->OffCard();
    ShowOptionText("Úp");
    ++countOff;
    PlayOneShot(Sound::Fold);
    if (onAction) onAction(*this, "Úp", 0);
}

// All-in: a seat with an empty stack that has bet nothing does not count.
bool PlayerView::IsLastOf() const { return betting > 0 && money == 0; }

// `newValue` is a change, not a new stack. One that would take the stack below 0 is refused and
// alters nothing.
bool PlayerView::UpdateMoney(Money newValue) {
    const Money updated = money + newValue;
    if (updated < 0) return false;
    money = updated;
    ShowMoneyPlayer(money);
    return true;
}

void PlayerView::ReceivedMoney(Money value) {
    ShowOptionText("Nhận lại  " + Short(value));
    const Money updated = money + value;
    if (updated < 0) return;
    money = updated;
    ShowMoneyPlayer(money);
}

void PlayerView::Apply(const std::string& name, Money stack, const Sprite& sp) {
    if (namePlayer) namePlayer->text = name;
    ShowMoneyPlayer(stack);
    ScaleMoneyPlayer();
    money = stack;
    if (avatar) avatar->sprite = sp;
}

// With `swap`, the info panel slides away to its own side (up when `direct` is neither 1 nor 2),
// takes the new player's details out there and slides home. Until the first slide ends, `money`
// still holds the old stack.
void PlayerView::SetValue(const std::string& name, Money stack, const Sprite& sp, bool swap) {
    if (!swap || !ui) return Apply(name, stack, sp);
    const Vec3 home = ui->worldPosition();
    Vec3 away = home + Vec3{0, 8, 0};
    if (direct == 1) away = home + Vec3{-9, 0, 0};
    if (direct == 2) away = home + Vec3{9, 0, 0};
    Ref<PlayerView> self = this;
    Tween::Move(ui, away, 1, [self, name, stack, sp, home](bool) {
        // The seat may be gone by the time the slide ends.
        if (!self) return;
        self->Apply(name, stack, sp);
        Tween::Move(self->ui, home, 1);
    });
}

Sequence PlayerView::RecieveCard(Ref<CardView> card) {
    if (!card) co_return;
    cardList.push_back(card);
    const int angle = Platform().random->Range(0, 360);
    card->MoveTo(gameObject().worldPosition(), static_cast<float>(angle));
    card->gameObject().SetParent(&gameObject(), true);
    // Longer than the card's 0.4 s flight, so it changes draw layer only after landing. The card
    // is checked again because it may be destroyed during the wait.
    co_await Wait(0.5f);
    if (!card) co_return;
    card->SetLayer(0);
    card->Image().sortingLayerName = "Default";
}

// Straightens the two cards side by side, 0.57 to each side of the seat's point; a seat with fewer
// cards is fine.
void PlayerView::Finish(bool show) {
    if (show) ShowCard(-1);
    const Vec3 seat = gameObject().worldPosition();
    if (cardList.size() > 0 && cardList[0]) cardList[0]->MoveTo(seat + Vec3{-kCardHalfGap, 0, 0}, 0);
    if (cardList.size() > 1 && cardList[1]) cardList[1]->MoveTo(seat + Vec3{kCardHalfGap, 0, 0}, 0);
}

// `id` picks the hand's name from `nameID`; -1 turns the cards up without naming the hand.
void PlayerView::ShowCard(int id) {
    for (const Ref<CardView>& card : cardList)
        if (card) card->ShowCard();
    StartSequence(ScaleCardFinishSplit());
    if (id != -1 && id >= 0 && id < static_cast<int>(nameID.size())) ShowOptionText(nameID[id]);
}

Sequence PlayerView::ScaleCardFinishSplit() {
    co_await Wait(0.4f);
    // Scales the seat object, and the cards with it, as RecieveCard made them its children.
    Tween::Scale(&gameObject(), 1.3f, 0.3f);
}

void PlayerView::ShowOptionText(const std::string& text) {
    if (!optionTxt) return;
    // The label pops up only to be seen: with nobody watching it is at its full size at once.
    if (Engine::Instance().watched()) {
        optionTxt->gameObject().localScale = {0, 0, 0};
        Tween::Scale(&optionTxt->gameObject(), 1, 0.4f);
    } else {
        optionTxt->gameObject().localScale = {1, 1, 1};
    }
    optionTxt->text = text;
}

void PlayerView::ShowMoneyPlayer(Money moneyP) {
    if (moneyTxt) moneyTxt->text = Short(moneyP);
}

// Readies the seat for a new deal: the stack is kept, the cards go back under `parent`, and the
// bets, fold mark and option text are cleared. The cards must be reset before the list that holds
// them is emptied.
void PlayerView::Reset(GameObject* parent) {
    ShowMoneyPlayer(money);
    ScaleMoneyPlayer();
    for (const Ref<CardView>& card : cardList)
        if (card) card->Reset(parent);
    cardList.clear();
    off = false;
    betting = 0;
    GatherRoundBet();
    countOff = 0;
    ShowOptionText("");
}
