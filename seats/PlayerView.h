#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "money_view/BettingSeat.h"
#include "money_view/Money.h"
#include "money_view/TableSide.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Sprite.h"
#include "platform/ui/Ui.h"
#include "seats/CardView.h"

class GameObject;

// One seat at the table: its stack and its contribution to the pot in the current hand, the four
// betting actions (follow "Theo", raise "Tố +", all-in "Tất Tay", fold "Úp") with their labels,
// and what the seat shows: name, avatar, money, the option text, its cards.
class PlayerView : public BettingSeat {
public:
    // Folds in the current hand, shared by every seat; any seat's Reset clears it.
    static int countOff;

    bool off = false;       // folded in this hand
    Money betting = 0;      // everything put in during this hand
    Money roundBetting = 0; // what of it was put in during the current betting round
    Money money = 100000;   // the stack on the table
    int direct = 0;         // the seat's side: 1 left, 2 right (the info panel slides that way), else up
    Ref<Text> moneyTxt;     // the stack, short money text (the human's: "$ " and the full text)
    Ref<Text> optionTxt;    // the last action or the hand's name
    // The round's bet, short money text, on a small plate beside the seat that is shown while the
    // round's bet is above 0 (scene); the chips of a bet fly from the plate's point in the world.
    Ref<Text> plateTxt;
    Vec3 platePoint;
    Ref<Text> namePlayer;
    Ref<Image> avatar;
    Ref<GameObject> ui;                  // the info panel (name, avatar, money) that slides when the seat changes hands
    std::vector<Ref<CardView>> cardList; // the seat's cards in the order received
    std::array<std::string, 10> nameID;  // the hand categories' names, by category
    Ref<TableSide> table;                // refreshes the human's money text (scene)
    // Told of every betting action the seat takes, with its label and the money it put in: the
    // table keeps the hand's account for the debug log.
    std::function<void(const PlayerView& seat, const std::string& action, Money amount)> onAction;

    PlayerView();

    // Betting.
    Money GetValueFollow() const override;
    bool CheckEnoughMoney(Money value) const { return money - value >= 0; }
    void Follow() override;
    void Bet(Money value) override;
    void BetAll() override;
    void OffCard() override;
    // Has put money in this hand and has none left: all-in.
    bool IsLastOf() const;
    // Adds `newValue` to the stack unless that would make it negative.
    bool UpdateMoney(Money newValue);
    // A refund: the label "Nhận lại  " with the amount, and the amount onto the stack unless that
    // would make it negative.
    void ReceivedMoney(Money value);
    Money Stack() const override { return money; }

    // Presentation.
    // A name, a stack and an avatar; with `swap` the info panel slides away for 1 s, takes the new
    // values, and slides back for 1 s.
    void SetValue(const std::string& name, Money money, const Sprite& sp, bool swap);
    // The seat takes a dealt card: it flies over with a random tilt and joins the seat's object.
    Sequence RecieveCard(Ref<CardView> card);
    // Lays the two cards side by side, upright; with `show`, face up first.
    void Finish(bool show);
    // Every card face up, the seat grows, and for id ≠ −1 the name of hand category `id` shows.
    void ShowCard(int id);
    // After 0.4 s the seat grows to 1.3 over 0.3 s.
    Sequence ScaleCardFinishSplit();
    // The option text pops in with `text`.
    void ShowOptionText(const std::string& text);
    // The money text: the short money text of `moneyP`.
    void ShowMoneyPlayer(Money moneyP);
    // The round's bet goes to the pot: the plate empties.
    void GatherRoundBet();
    // Clears the seat for a new hand; its cards go back to `parent` (the deck).
    void Reset(GameObject* parent);

private:
    void Apply(const std::string& name, Money money, const Sprite& sp);
    void ScaleMoneyPlayer();
    void ShowRoundBet();
    // The chips fly, the plate shows the round's bet and the action is noted.
    void Put(const std::string& action, Money amount);
};
