#pragma once

#include "money_view/BettingSeat.h"
#include "money_view/Money.h"
#include "money_view/TableSide.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Ui.h"

// The human's betting panel, "BettingScreenPanel": follow, fold, or raise by a fraction of the
// money left after following, all-in at the slider's far right. It acts for the human seat, saves
// the balance and hands the turn back to the table.
class BettingScreen : public Behaviour {
public:
    // The one live instance, from its Awake until it is destroyed.
    static BettingScreen* instance;

    Ref<BettingSeat> player;   // the human seat (scene)
    Ref<Slider> sliderView;    // the raise, as a fraction 0..1 (scene)
    Ref<Text> valueSliderView; // the slider's caption: the raise, "Theo" or "Tất Tay"
    Ref<Text> followValue;     // the amount to follow, or "Tất Tay"
    Ref<Text> txtValue;        // what the raise button puts in
    Ref<Button> btnBet;        // raise
    Ref<Button> btnAllIn;      // all-in: the whole stack
    Ref<Button> btnTheo;       // follow
    Ref<Button> btnFold;       // fold
    Ref<TableSide> table;      // the next betting step, the money label, the save (scene)

    // Opens the panel for the human's turn; with `betShow` the raise and all-in buttons and the
    // slider show.
    void Show(bool betShow);
    // The slider moved: the captions follow the raise it now means.
    void OnSliderChange();
    // The buttons. Follow, raise and all-in save the balance; fold does not. The raise at the
    // slider's far right is the all-in.
    void Bet();
    // The whole stack, wherever the slider is.
    void AllIn();
    void Follow();
    void OffCard();
    // Closes the panel through its hide transition.
    void Hide();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // float(money − follow) × the slider, truncated, then cut down to tens.
    Money RaiseFromSlider() const;
    // The slider's and the raise button's captions: what the raise button's press puts in.
    void ShowRaise();
    // After the human acted: the money label, the next step of the loop on this panel, the save.
    void HandBackTheTurn(bool save);
};
