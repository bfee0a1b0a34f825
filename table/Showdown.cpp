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
#include "platform/services/HandStore.h"
#include "platform/services/Platform.h"
#include "platform/ui/PanelManager.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "services/GameMoreApp.h"
#include "services/LumoSDK.h"
#include "table/Settlement.h"
#include "table/TableController.h"

namespace {
constexpr int kFireworks = 30;
constexpr int kWinBadgeOrder = 3;
// How far the cards that make a winning hand stand above the others.
constexpr float kWinningCardRise = 0.25f;

// The codes come from the names of the card objects; a card already destroyed is left out, so the
// list can be shorter than the one given.
CardList Codes(const std::vector<Ref<CardView>>& cards) {
    CardList codes;
    for (const Ref<CardView>& card : cards)
        if (card) codes.push_back(card->gameObject().name);
    return codes;
}

std::string Cards(const std::vector<Ref<CardView>>& cards) {
    std::string codes;
    for (const std::string& code : Codes(cards))
        codes += (codes.empty() ? "" : " ") + code;
    return codes;
}

// "a, b, c"
std::string Joined(const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items)
        joined += (joined.empty() ? "" : ", ") + item;
    return joined;
}

// An absent or empty name label falls back to the object's name, so logs and records still tell
// the seats apart.
std::string SeatName(const PlayerView& seat) {
    return seat.namePlayer && !seat.namePlayer->text.empty() ? seat.namePlayer->text : seat.gameObject().name;
}
} // namespace

// The order of the steps carries the result: the models are brought up to date before they are
// compared, GetWinner sets idWinner before the category and the five cards are read from it, and
// the stacks are paid before the human's result is taken.
void TableController::FinishGame() {
    GatherBets();
    // The pot is what the result line pays out: its label reads it now, counted or not.
    if (InGameScreen::instance) InGameScreen::instance->ShowPotNow();
    // The folds of the showdown below repeat the hand's own; the hand's account is closed.
    noting_ = false;
    seating_ = Seating::Seated;
    // Nobody's turn any more.
    onTurn->SetActive(false);
    // Every hand is named at its seat now, the human's too; the result line comes back below.
    HideHandTexts();
    StartSequence(VongCount());
    // Counted before the folded seats fold again below.
    const bool wonByFolds = std::count_if(playerViews.begin(), playerViews.end(),
                                          [](const Ref<PlayerView>& seat) { return !seat->off; }) == 1;
    TurnUpCards();

    const std::vector<Ref<PlayerView>> winners = GetWinner();
    std::vector<std::size_t> winnerSeats;
    for (const Ref<PlayerView>& winner : winners)
        winnerSeats.push_back(SeatIndex(*winner));
    // For example, contributions of 100, 300 and 300 with seat 0 winning give a measure of 100,
    // refunds of 0, 200 and 200, a share of 300 and 200 won.
    const Payout payout = Settle(Contributions(), winnerSeats);
    // Every refund comes out of the pot before any winner takes a share of it.
    PayRefunds(*playerViews[payout.payer], payout.refunds);
    HandAccount account;
    account.hand = countVan;
    for (const Ref<PlayerView>& winner : winners) {
        PayWinner(*winner, payout.share);
        account.winners.push_back(SeatName(*winner));
    }
    account.won = payout.won;
    LogHand("winners [" + Joined(account.winners) + "] pot " + std::to_string(BettingController::instance->total) +
            " refunds [" + RefundsText(payout.refunds) + "] share " + std::to_string(payout.share));
    // After a win by folds the category stays kWonByFolds, which makes ResultLine name no hand and
    // RecordHand keep no winning cards. The test of idWinner guards the index below.
    if (!wonByFolds && idWinner >= 0) {
        account.category = playerModels[static_cast<std::size_t>(idWinner)].id;
        RaiseWinningCards(winners);
    }
    // Taken after refunds and shares are paid; any earlier, money on its way back would count as
    // lost.
    account.humanResult = Human().money - humanAtDeal_;
    // What each seat got back is its refund plus, for a winner, the share. In the example of 100,
    // 300 and 300 this gives 300, 200 and 200.
    std::vector<Money> got = payout.refunds;
    for (std::size_t seat : winnerSeats)
        got[seat] += payout.share;
    // Seat 0 is the human's, so finding 0 among the winning seats means the human won or tied.
    RecordHand(account, got, std::find(winnerSeats.begin(), winnerSeats.end(), 0) != winnerSeats.end());
    ShowResult(account);
    HandOver();
}

void TableController::TurnUpCards() {
    // All models are updated in a pass of their own, since ShowCard below and GetWinner afterwards
    // both rely on the judged hands.
    for (PlayerModel& model : playerModels)
        model.UpdateCard();
    for (std::size_t seat = 0; seat < playerViews.size(); ++seat) {
        PlayerView& view = *playerViews[seat];
        if (view.off) {
            view.OffCard();
            continue;
        }
        view.ShowCard(playerModels[seat].id);
        // Every hand still in play turns grey here, the winners' too; PayWinner whitens theirs
        // later, so this must run before it.
        for (const Ref<CardView>& card : view.cardList)
            if (card) card->Image().color = CardView::kGrey;
    }
}

// The refunds are indexed by seat. The chips fly from the payer's place whoever is refunded, and a
// seat with nothing to get back starts no flight.
void TableController::PayRefunds(const PlayerView& payer, const std::vector<Money>& refunds) {
    BettingController& chips = *BettingController::instance;
    for (std::size_t seat = 0; seat < refunds.size(); ++seat) {
        if (refunds[seat] <= 0) continue;
        PlayerView& view = *playerViews[seat];
        chips.StartSequence(chips.MoveMoneyNHANLAI(payer.gameObject().worldPosition(),
                                                   view.gameObject().worldPosition(), refunds[seat]));
        view.ReceivedMoney(refunds[seat]);
    }
}

void TableController::PayWinner(PlayerView& winner, Money share) {
    // The winners' cards stand out from the grey ones.
    for (const Ref<CardView>& card : winner.cardList)
        if (card) card->Image().color = CardView::kWhite;
    // The stack grows before it is shown and saved below, so both see the share included. In a tie
    // this method runs once for each winner with the same share.
    winner.UpdateMoney(share);
    winner.ShowMoneyPlayer(winner.money);
    BettingController::instance->StartSequence(
        BettingController::instance->MoveMoneyToWinner(winner.gameObject().worldPosition()));
    ScaleMoneyPlayer();
    SaveMoneyPlayer();
    GameObject& badge = Instantiate(imWin, winner.gameObject().worldPosition(), objWinAll);
    if (auto* image = badge.GetComponentInChildren<SpriteRenderer>()) image->sortingOrder = kWinBadgeOrder;
    if (winner.gameObject().name == kHumanSeatName) StartSequence(FireWork());
}

// Runs once the hand is paid, so the human's stack read here is final: it decides whether an offer
// appears and is the score reported.
void TableController::HandOver() {
    StartSequence(uiController->SetActiveButtonReplay(3, true));
    StartSequence(CheckMoneyBot());
    if (GameMoreApp::instance) GameMoreApp::instance->ShowOneApp();
    LumoSDK* sdk = LumoSDK::instance;
    // Below 10 the human is offered a video if one is ready; otherwise the donation panel opens,
    // but only while money_Total is under 1000.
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
    // Raised before it is sent, so the number reported includes the hand just finished. The count
    // goes on even without an SDK.
    ++gameCount;
    if (sdk) sdk->TrackLevelCompleted(gameCount);
}

// Folded seats are included, since their money is in the pot too, and the order of the seats is
// kept because Settle answers by the same indices.
std::vector<Money> TableController::Contributions() const {
    std::vector<Money> contributions;
    for (const Ref<PlayerView>& seat : playerViews)
        contributions.push_back(seat->betting);
    return contributions;
}

// Seats are compared by address, not by name. One that is not at the table yields
// playerViews.size(), so a caller must either pass a seat from the list or check the result, as
// NoteAction does.
std::size_t TableController::SeatIndex(const PlayerView& seat) const {
    return static_cast<std::size_t>(std::find_if(playerViews.begin(), playerViews.end(),
                                                 [&](const Ref<PlayerView>& view) { return view.get() == &seat; }) -
                                    playerViews.begin());
}

// Works in three passes: find some seat that has not folded, replace it by any better one, then
// collect every seat equal to the best. If seats 1 and 3 tie, both are returned in seat order and
// idWinner is 1. With every seat folded the list is empty and idWinner is -1.
std::vector<Ref<PlayerView>> TableController::GetWinner() {
    const int n = static_cast<int>(playerViews.size());
    int best = -1;
    // The comparison needs a hand still in play to start from; a folded seat with strong cards
    // would otherwise stand as the best and could not be beaten.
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
        // The old marker shrinks for 0.4 s and is destroyed after 0.6 s, so it stays a child of
        // vong for a while, next to the new marker.
        GameObject* old = vong->GetChild(i);
        Tween::Scale(old, 0, 0.4f);
        Destroy(old, 0.6f);
    }
    ++vongCount;
    co_await Wait(0.2f);
    // Held as a Ref because another call may destroy this marker during the wait below; the last
    // line tests it for that reason.
    Ref<GameObject> marker = Instantiate(vongPrefab, vong->worldPosition(), vong);
    Tween::Scale(marker, 3, 0.2f);
    // True when at most one seat is left in before the last community card: with four seats, three
    // folds are enough. The marker then jumps to the last picture.
    const bool ended = countRound <= 2 && PlayerView::countOff >= static_cast<int>(playerViews.size()) - 1;
    // The first marker uses picture 0 and the fifth picture 4, where the index is capped, so
    // vongSp needs at least five entries.
    const std::size_t image = ended ? 4 : std::min<std::size_t>(static_cast<std::size_t>(vongCount - 1), 4);
    if (auto* sprite = marker->GetComponentInChildren<SpriteRenderer>()) sprite->sprite = vongSp[image];
    co_await Wait(0.2f);
    if (marker) Tween::Scale(marker, 2, 0.2f);
}

Sequence TableController::FireWork() {
    PlayOneShot(Sound::Fireworks);
    RandomSource& random = *Platform().random;
    // A firework is only there to be seen: with nobody watching it takes its draws and its time only.
    const bool watched = Engine::Instance().watched();
    for (int i = 0; i < kFireworks; ++i) {
        // Both numbers are drawn before watched is tested, so the random source moves on equally
        // whether or not the firework is created.
        const float x = random.Range(-9.0f, 9.0f);
        const float y = random.Range(-5.0f, 7.0f);
        if (watched) Instantiate(fireWorkPrefab, {x, y, 0}, nullptr);
        // Thirty passes of 0.1 s make the display last about three seconds.
        co_await Wait(0.1f);
    }
}

Sequence TableController::CheckMoneyBot() {
    co_await Wait(2);
    // Starts at 1 to leave the human's seat alone. A bot with exactly 10 is swapped, whereas
    // HandOver makes its offer to the human only below 10.
    for (std::size_t seat = 1; seat < playerViews.size(); ++seat)
        if (playerViews[seat]->money <= 10 && nameControler) nameControler->SwapValuePlayer(playerViews[seat]);
}

void TableController::RaiseWinningCards(const std::vector<Ref<PlayerView>>& winners) {
    std::vector<Ref<CardView>> raised;
    for (const Ref<PlayerView>& winner : winners) {
        const std::size_t seat = SeatIndex(*winner);
        // The winner's cards and the table's, each raised once however many winners share it.
        std::vector<Ref<CardView>> cards = winner->cardList;
        cards.insert(cards.end(), listCardView.begin(), listCardView.end());
        // BestFive gives codes, not views, so each code is looked up by object name among the
        // winner's own cards and the board. The list of raised cards spans all winners: a board
        // card two of them use rises by 0.25, not 0.5.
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

void TableController::RecordLeftHand(const std::vector<Money>& refunds) {
    noting_ = false;
    // Positive for a loss, hence the minus sign below: 1000 at the deal and 850 now is a cost of
    // 150 and a humanResult of -150. A refund has to be in the stack before this runs, or it
    // counts as lost.
    const Money cost = humanAtDeal_ - Human().money;
    LogHand("left by " + SeatName(Human()) + ", cost " + std::to_string(cost) + ": pot " +
            std::to_string(BettingController::instance->total) + " refunds [" + RefundsText(refunds) + "]");
    HandAccount account;
    account.hand = countVan;
    // The winners stay empty, so ResultLine gives no text for this account.
    account.category = HandAccount::kLeft;
    account.humanResult = -cost;
    RecordHand(account, refunds, false);
}

void TableController::RecordHand(const HandAccount& result, const std::vector<Money>& got, bool humanWon) {
    HandStore* store = Platform().hands;
    if (!store) return;
    KeptHand record;
    record.account = result;
    record.humanWon = humanWon;
    record.betLevel = uiController ? uiController->current_bet : 0;
    record.humanCards = Codes(Human().cardList);
    record.board = Codes(listCardView);
    // The category has to be tested too: when the human leaves a running hand, idWinner may still
    // belong to the hand before. Wins by folds and left hands are both negative and keep no
    // winning cards.
    if (result.category >= 0 && idWinner >= 0)
        record.winningCards = BestFive(playerModels[static_cast<std::size_t>(idWinner)]);
    // Every seat gets an entry, even where the actions or the payout list are shorter, so
    // positions in the record match the seats at the table.
    for (std::size_t seat = 0; seat < playerViews.size(); ++seat)
        record.seats.push_back({SeatName(*playerViews[seat]),
                                seat < seatActions_.size() ? seatActions_[seat] : std::vector<KeptHand::Action>{},
                                seat < got.size() ? got[seat] : 0});
    store->Add(KeptHandText(record));
}

void TableController::ShowResult(const HandAccount& result) {
    if (!resultLine) return;
    resultLine->text = ResultLine(result);
    resultLine->gameObject().SetActive(true);
}

void TableController::ShowHumanHand() {
    // Folded cards lie face down: they are named no more.
    if (!humanHand || playerModels.empty() || Human().off) return;
    // A copy: the bots' own judging of the human's hand stays as their turns leave it.
    PlayerModel judged = playerModels.front();
    // Brings the copy up to date with the cards received so far; its id then picks the name to
    // show.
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
    // The log marks where each betting round after the first begins, for readers that count by round.
    constexpr const char* kStreetMarks[] = {"", "flop", "turn", "river"};
    // Catches up on rounds in which nobody acted: if the last mark was for street 0 and countRound
    // is now 2, both "flop" and "turn" are added. It stops at 3, the last mark there is.
    for (; notedStreet_ < countRound && notedStreet_ < 3; ++notedStreet_)
        handActions_.push_back(kStreetMarks[notedStreet_ + 1]);
    handActions_.push_back(SeatName(seat) + " " + action + " " + std::to_string(amount));
    const std::size_t index = SeatIndex(seat);
    // The log above keeps the action's own text, while the record labels an opening stake kStake.
    // A seat not found at the table is logged but not recorded.
    if (index < seatActions_.size())
        seatActions_[index].push_back({countRound, postingStake_ ? KeptHand::kStake : action, amount});
}

void TableController::LogHand(const std::string& outcome) {
    std::ostringstream line;
    line << "Hand " << countVan << ":";
    // The cards of folded seats are written out as well, so the log shows the whole deal.
    for (const Ref<PlayerView>& seat : playerViews)
        line << " [" << SeatName(*seat) << " " << Cards(seat->cardList) << (seat->off ? " folded" : "") << "]";
    line << " board [" << Cards(listCardView) << "] actions [" << Joined(handActions_) << "] " << outcome;
    Log(line.str());
}

std::string TableController::RefundsText(const std::vector<Money>& refunds) const {
    std::vector<std::string> paid;
    // Seats without a refund are left out, so a hand that returned nothing logs empty brackets.
    for (std::size_t seat = 0; seat < refunds.size(); ++seat)
        if (refunds[seat] > 0) paid.push_back(SeatName(*playerViews[seat]) + " " + std::to_string(refunds[seat]));
    return Joined(paid);
}
