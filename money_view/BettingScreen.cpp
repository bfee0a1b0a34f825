#include "money_view/BettingScreen.h"

#include "money_view/InGameScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/PanelManager.h"

BettingScreen* BettingScreen::instance = nullptr;

namespace {
constexpr const char* kPanel = "BettingScreenPanel";
constexpr const char* kAllIn = "Tất Tay";
constexpr const char* kFollow = "Theo";
constexpr const char* kRaiseBy = "Tố thêm ";
constexpr float kPreset = 0.1f;

std::string Short(Money money) { return InGameScreen::ShortCutMoney(money, true); }
} // namespace

void BettingScreen::Awake() { instance = this; }

void BettingScreen::OnDestroy() {
    // A newer panel may have taken the pointer in its own Awake, so an older one clears it only
    // while it still holds it.
    if (instance == this) instance = nullptr;
}

Money BettingScreen::RaiseFromSlider() const {
    // With a stack of 1234, 200 to follow and the slider at 0.5, 1034 × 0.5 gives 517, which is
    // cut to 510.
    const Money raise = FloatToMoney(MoneyToFloat(player->Stack() - player->GetValueFollow()) * sliderView->value());
    return raise - raise % 10;
}

void BettingScreen::Show(bool betShow) {
    if (InGameScreen::instance) InGameScreen::instance->ShowPotNow();
    btnBet->gameObject().SetActive(betShow);
    if (btnAllIn) btnAllIn->gameObject().SetActive(betShow);
    sliderView->gameObject().SetActive(betShow);
    sliderView->SetValue(kPreset);
    const Money follow = player->GetValueFollow();
    if (follow >= player->Stack()) {
        // Moving the slider writes its captions: theirs come after.
        sliderView->SetValue(1.0f);
        sliderView->interactable = false;
        valueSliderView->text = kAllIn;
        followValue->text = kAllIn;
        txtValue->text = kAllIn;
        PanelManager::instance->Show(kPanel, PanelManager::kUncategorized);
        return;
    }
    followValue->text = Short(follow);
    ShowRaise();
    sliderView->interactable = true;
    PanelManager::instance->Show(kPanel, PanelManager::kUncategorized);
}

void BettingScreen::OnSliderChange() {
    if (player) ShowRaise();
}

void BettingScreen::ShowRaise() {
    // Short of the far right, the press cuts the raise to tens, and a raise cut to nothing follows.
    const Money raise = RaiseFromSlider();
    if (sliderView->value() == 1.0f) {
        valueSliderView->text = kAllIn;
        txtValue->text = kAllIn;
    } else if (raise == 0) {
        valueSliderView->text = kFollow;
        txtValue->text = kFollow;
    } else {
        valueSliderView->text = kRaiseBy + Short(raise);
        txtValue->text = Short(player->GetValueFollow() + raise);
    }
}

void BettingScreen::Bet() {
    // The far right is the whole stack: the raise cut to tens would leave the stack's last units
    // behind, or follow when less than ten is over the follow.
    if (sliderView->value() == 1.0f) return AllIn();
    player->Bet(RaiseFromSlider());
    HandBackTheTurn(true);
}

void BettingScreen::AllIn() {
    player->BetAll();
    HandBackTheTurn(true);
}

void BettingScreen::Follow() {
    player->Follow();
    HandBackTheTurn(true);
}

void BettingScreen::OffCard() {
    player->OffCard();
    HandBackTheTurn(false);
}

void BettingScreen::HandBackTheTurn(bool save) {
    if (save) table->ScaleMoneyPlayer();
    // The panel runs the next step itself, so the loop goes on while the panel is hidden.
    StartSequence(table->StepBet(0.5f));
    if (save) table->SaveMoneyPlayer();
    Hide();
}

void BettingScreen::Hide() {
    // The panel stays on screen through its hide transition, which keeps its buttons from a second
    // tap that would act twice and start a second betting step.
    PanelManager::instance->Hide(kPanel, false);
}
