#pragma once

#include <optional>
#include <string>

#include "money_view/Money.h"
#include "money_view/TableSide.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Ui.h"

// The money texts, the pot label that counts up to the pot total, and the deal button's handler.
class InGameScreen : public Behaviour {
public:
    // The one live instance, from its Awake until it is destroyed.
    static InGameScreen* instance;
    // Its Update only counts the labels up.
    InGameScreen() { showsOnly = true; }

    Ref<Text> moneyTotal;          // the pot label (scene)
    Money target_Money = 0;        // the pot total the label heads for
    Money current_Money = 0;       // what the label shows now
    Money target_Money_Player = 0; // a second counter for the human seat's money label; nothing sets it
    Money current_Money_Player = 0;
    Ref<Text> moneyPlayerText; // the human seat's money label, for the second counter (scene)
    Ref<TableSide> table;      // what the deal button asks (scene)

    // Every amount the player sees. Short form (alphabet): "5K" for 5, "1M" for 1000..999999 units
    // (whole thousands), "25T" from a million on; full form: the amount cut down to tens, in digit
    // groups, then ",000" ("1,230,000" for 1234), and "0" for anything below 10.
    static std::string ShortCutMoney(Money money, bool alphabet);
    // A new pot total: shown at once up to 100, counted up to from above; the label's font size
    // follows its length (25 up to 20 characters, else 23).
    void SetMoney(Money value);
    // The pot label reads the pot total now, wherever its count stood: the human is about to decide
    // on it (the betting panel opens), or the hand is paid out beside the result line. A count from
    // a small pot's start can take seconds longer than a bot's turn.
    void ShowPotNow();
    // The deal button: the table's money check and the next hand, and the single-app panel goes.
    void ChiaBai();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Writes the pot label for current_Money.
    void ShowPot();

    std::optional<Money> shownPart_; // what of current_Money the pot label was last written for
};
