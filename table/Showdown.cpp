// The end of a hand: the cards turned up with their names, the winners, refunds and shares, the
// celebration, and the hand-over to the screens and the services.
#include <algorithm>
#include <sstream>

#include "cards/BestFive.h"
#include "money_view/BettingController.h"
#include "money_view/InGameScreen.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Tween.h"
#include "platform/services/Audio.h"
#include "platform/services/Platform.h"
#include "platform/ui/PanelManager.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "services/GameMoreApp.h"
#include "services/LumoSDK.h"
#include "table/TableController.h"

namespace {
constexpr int kFireworks = 30;
constexpr int kWinBadgeOrder = 3;
// How far the cards that make a winning hand stand above the others.
constexpr float kWinningCardRise = 0.25f;

std::string Cards(const std::vector<Ref<CardView>>& cards) {
    std::string codes;
    for (const Ref<CardView>& card : cards)
        if (card) codes += (codes.empty() ? "" : " ") + card->gameObject().name;
    return codes;
}

std::string SeatName(const PlayerView& seat) {
    return seat.namePlayer && !seat.namePlayer->text.empty() ? seat.namePlayer->text : seat.gameObject().name;
}
} // namespace

void TableController::FinishGame() {
    // The folds of the showdown below repeat the hand's own; the hand's account is closed.
    noting_ = false;
    seating_ = Seating::Seated;
    // Nobody's turn any more.
    onTurn->SetActive(false);
    StartSequence(VongCount());
    for (PlayerModel& model : playerModels)
        model.UpdateCard();
    // Counted before the folded seats fold again below.
    const bool wonByFolds =
        std::count_if(playerViews.begin(), playerViews.end(), [](const Ref<PlayerView>& seat) { return !seat->off; }) == 1;
    for (std::size_t seat = 0; seat < playerViews.size(); ++seat) {
        PlayerView& view = *playerViews[seat];
        if (view.off) {
            view.OffCard();
            continue;
        }
        view.ShowCard(playerModels[seat].id);
        for (const Ref<CardView>& card : view.cardList)
            if (card) card->Image().color = CardView::kGrey;
    }

    Money pot = BettingController::instance->total;
    const std::vector<Ref<PlayerView>> winners = GetWinner();
    const Money n = static_cast<Money>(winners.size());
    // With several winners, a seat's excess is measured against the largest winning contribution,
    // so no winner's own stake is handed back to another seat, and its chips come from that winner.
    const auto payer = std::max_element(winners.begin(), winners.end(), [](const auto& a, const auto& b) {
        return a->betting < b->betting;
    });
    HandAccount account;
    account.hand = countVan;
    for (const Ref<PlayerView>& winner : winners) {
        PlayerView& w = *winner;
        account.winners.push_back(SeatName(w));
        for (const Ref<CardView>& card : w.cardList)
            if (card) card->Image().color = CardView::kWhite;
        // Every refund comes out of the pot before any winner takes a share of it.
        if (winner == winners.front()) {
            const PlayerView& from = **payer;
            for (const Ref<PlayerView>& seat : playerViews) {
                const Money excess = seat->betting - from.betting;
                if (excess <= 0) continue;
                BettingController::instance->StartSequence(BettingController::instance->MoveMoneyNHANLAI(
                    from.gameObject().worldPosition(), seat->gameObject().worldPosition(), excess));
                pot -= excess;
                seat->ReceivedMoney(excess);
                handRefunds_.push_back(SeatName(*seat) + " " + std::to_string(excess));
            }
        }
        account.share = pot / n;
        w.UpdateMoney(account.share);
        w.ShowMoneyPlayer(w.money);
        BettingController::instance->StartSequence(
            BettingController::instance->MoveMoneyToWinner(w.gameObject().worldPosition()));
        ScaleMoneyPlayer();
        SaveMoneyPlayer();
        GameObject& badge = Instantiate(imWin, w.gameObject().worldPosition(), objWinAll);
        if (auto* image = badge.GetComponentInChildren<SpriteRenderer>()) image->sortingOrder = kWinBadgeOrder;
        if (w.gameObject().name == kHumanSeatName) StartSequence(FireWork());
    }
    LogHand(winners, BettingController::instance->total);
    if (!wonByFolds && idWinner >= 0) {
        account.category = playerModels[static_cast<std::size_t>(idWinner)].id;
        RaiseWinningCards(winners);
    }
    account.humanResult = Human().money - humanAtDeal_;
    ShowResult(account);

    StartSequence(uiController->SetActiveButtonReplay(3, true));
    StartSequence(CheckMoneyBot());
    if (GameMoreApp::instance) GameMoreApp::instance->ShowOneApp();
    LumoSDK* sdk = LumoSDK::instance;
    if (Human().money < 10) {
        const bool ready = sdk && sdk->IsVideoRewardReady();
        Log(std::string("isVideoRewardReady: ") + (ready ? "True" : "False"));
        if (sdk && sdk->IsVideoRewardReady()) {
            StartSequence(uiController->HienThongBaoXemVideoNhanTien());
        } else if (money_Total < 1000) {
            uiController->txtDonate->text = TableScreens::kDonationText;
            PanelManager::instance->Show("Overlay", PanelManager::kUncategorized);
            PanelManager::instance->Show("MoneyDonatePanel", PanelManager::kUncategorized);
        }
    }
    if (sdk) {
        sdk->ReportScore("HighScore", Human().money);
        sdk->ShowFullScreen();
    }
    ++gameCount;
    if (sdk) sdk->TrackLevelCompleted(gameCount);
}

std::vector<Ref<PlayerView>> TableController::GetWinner() {
    const int n = static_cast<int>(playerViews.size());
    int best = -1;
    for (int i = n - 1; i >= 0 && best < 0; --i)
        if (!playerViews[i]->off) best = i;
    std::vector<Ref<PlayerView>> winners;
    idWinner = -1;
    if (best < 0) return winners;
    for (int i = 0; i < n; ++i)
        if (playerModels[i].LonHon(playerModels[best]) && !playerViews[i]->off) best = i;
    for (int i = 0; i < n; ++i) {
        if (playerViews[i]->off || !playerModels[i].BangNhau(playerModels[best])) continue;
        winners.push_back(playerViews[i]);
        if (idWinner == -1) idWinner = i;
    }
    return winners;
}

Sequence TableController::VongCount() {
    for (int i = 0; i < vong->ChildCount(); ++i) {
        GameObject* old = vong->GetChild(i);
        Tween::Scale(old, 0, 0.4f);
        Destroy(old, 0.6f);
    }
    ++vongCount;
    co_await Wait(0.2f);
    Ref<GameObject> marker = Instantiate(vongPrefab, vong->worldPosition(), vong);
    Tween::Scale(marker, 3, 0.2f);
    const bool ended = countRound <= 2 && PlayerView::countOff >= static_cast<int>(playerViews.size()) - 1;
    const std::size_t image = ended ? 4 : std::min<std::size_t>(static_cast<std::size_t>(vongCount - 1), 4);
    if (auto* sprite = marker->GetComponentInChildren<SpriteRenderer>()) sprite->sprite = vongSp[image];
    co_await Wait(0.2f);
    if (marker) Tween::Scale(marker, 2, 0.2f);
}

Sequence TableController::FireWork() {
    PlayOneShot(Sound::Fireworks);
    RandomSource& random = *Platform().random;
    for (int i = 0; i < kFireworks; ++i) {
        const float x = random.Range(-9.0f, 9.0f);
        const float y = random.Range(-5.0f, 7.0f);
        Instantiate(fireWorkPrefab, {x, y, 0}, nullptr);
        co_await Wait(0.1f);
    }
}

Sequence TableController::CheckMoneyBot() {
    co_await Wait(2);
    for (std::size_t seat = 1; seat < playerViews.size(); ++seat)
        if (playerViews[seat]->money <= 10 && nameControler) nameControler->SwapValuePlayer(playerViews[seat]);
}

void TableController::RaiseWinningCards(const std::vector<Ref<PlayerView>>& winners) {
    std::vector<Ref<CardView>> raised;
    for (const Ref<PlayerView>& winner : winners) {
        const auto seat = static_cast<std::size_t>(std::find(playerViews.begin(), playerViews.end(), winner) -
                                                    playerViews.begin());
        // The winner's cards and the table's, each raised once however many winners share it.
        std::vector<Ref<CardView>> cards = winner->cardList;
        cards.insert(cards.end(), listCardView.begin(), listCardView.end());
        for (const std::string& code : BestFive(playerModels[seat]))
            for (const Ref<CardView>& card : cards)
                if (card && card->gameObject().name == code &&
                    std::find(raised.begin(), raised.end(), card) == raised.end()) {
                    GameObject& object = card->gameObject();
                    object.SetWorldPosition(object.worldPosition() + Vec3{0, kWinningCardRise, 0});
                    raised.push_back(card);
                }
    }
}

void TableController::ShowResult(const HandAccount& result) {
    handHistory.push_front(result);
    if (handHistory.size() > kHistoryLength) handHistory.pop_back();
    if (!resultLine) return;
    resultLine->text = ResultLine(result);
    resultLine->gameObject().SetActive(true);
}

void TableController::ShowHumanHand() {
    if (!humanHand || playerModels.empty()) return;
    // A copy: the bots' own judging of the human's hand stays as their turns leave it.
    PlayerModel judged = playerModels.front();
    judged.UpdateCard();
    humanHand->text = std::string(kCategoryNames[static_cast<std::size_t>(judged.id)]);
    humanHand->gameObject().SetActive(true);
}

void TableController::HideHandTexts() {
    for (Text* text : {resultLine.get(), humanHand.get()})
        if (text) text->gameObject().SetActive(false);
}

void TableController::NoteAction(const PlayerView& seat, const std::string& action, Money amount) {
    if (!noting_) return;
    handActions_.push_back(SeatName(seat) + " " + action + " " + std::to_string(amount));
}

void TableController::LogHand(const std::vector<Ref<PlayerView>>& winners, Money pot) {
    std::ostringstream line;
    line << "Hand " << countVan << ":";
    for (const Ref<PlayerView>& seat : playerViews)
        line << " [" << SeatName(*seat) << " " << Cards(seat->cardList) << (seat->off ? " folded" : "") << "]";
    line << " board [" << Cards(listCardView) << "] actions [";
    for (std::size_t i = 0; i < handActions_.size(); ++i)
        line << (i ? ", " : "") << handActions_[i];
    line << "] winners [";
    for (std::size_t i = 0; i < winners.size(); ++i)
        line << (i ? ", " : "") << SeatName(*winners[i]);
    line << "] pot " << pot << " refunds [";
    for (std::size_t i = 0; i < handRefunds_.size(); ++i)
        line << (i ? ", " : "") << handRefunds_[i];
    line << "]";
    Log(line.str());
}
