/*
 * Sets up hands at their end, calls FinishGame and checks what follows: each seat's money, badges
 * and card colours, fireworks and sound, the donation offer, the replacement of broke bots, the
 * stored balance and the return of the deal button. The usual order is StartGame, round and board,
 * holes, contributions and folds, with FinishGame last because it settles the table as it finds
 * it. Money is checked right after that call. Delayed effects are reached by running a counted
 * number of frames, 60 to the second.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "platform/engine/Sprite.h"
#include "platform/ui/PanelManager.h"
#include "scene/FadingEffect.h"
#include "tests/table/TableFixture.h"

namespace {

// A board that helps nobody, and one that is a straight to the ace for everyone.
const std::vector<std::string> kDryBoard{"2b", "7c", "9r", "11t", "13b"};
const std::vector<std::string> kStraightBoard{"10b", "11c", "12r", "13t", "14b"};

struct SeatAtShowdown {
    std::vector<std::string> hole;
    Money put;
    Money left;
    bool folded = false;
    // Refund and share are both in it. In the last case seat 1 put in 1000 against a smallest
    // winner's 500, so it gets 500 back plus 750, half of the remaining 1500, and ends with 1250.
    Money expected;         // the stack once the hand is settled
    // An empty label is not checked. Refund labels count a unit as a thousand: 400 reads 400K, and
    // 1500 reads 1M, in whole millions.
    std::string label = ""; // the option text after settlement, when it matters
};

struct SettlementCase {
    const char* what;
    std::vector<std::string> board;
    std::vector<SeatAtShowdown> seats;
    std::vector<int> winners;
    // 11 + 505 + 505 = 1021 gives two winners 510 each and leaves 1 over.
    Money lost; // the remainder of the shares, paid to nobody
};

void PrintTo(const SettlementCase& c, std::ostream* os) { *os << c.what; }

class Settlement : public TableFixture, public testing::WithParamInterface<SettlementCase> {
protected:
    // The seats as the case has them, the human's money high enough for any case's stakes.
    void SeatEveryone(const SettlementCase& c) {
        StartGame(static_cast<int>(c.seats.size()), 100000, 5);
        table().countRound = 3;
        Board(c.board);
        for (std::size_t i = 0; i < c.seats.size(); ++i) {
            Hold(static_cast<int>(i), c.seats[i].hole);
            // Replaces the stack that StartGame gave the seat with the one from the case, so only
            // the case's numbers enter the settlement.
            Contributed(static_cast<int>(i), c.seats[i].put, c.seats[i].left);
            if (c.seats[i].folded) {
                seat(static_cast<int>(i)).off = true;
                ++PlayerView::countOff;
            }
        }
    }
};

TEST_P(Settlement, PaysEverySeatItsRefundAndEveryWinnerItsShareWithItsBadge) {
    const SettlementCase& c = GetParam();
    SeatEveryone(c);
    // Read before FinishGame, which pays the pot out.
    const Money pot = chips().total;
    Money before = 0;
    // The bets are already out of these stacks, so the growth up to the later sum is what was
    // paid. In the odd-unit case 100 is left and 1021 is in the pot, and the stacks end at 1120
    // together.
    for (const SeatAtShowdown& s : c.seats)
        before += s.left;

    table().FinishGame();

    for (std::size_t i = 0; i < c.seats.size(); ++i) {
        EXPECT_EQ(seat(static_cast<int>(i)).money, c.seats[i].expected) << "seat " << i;
        if (!c.seats[i].label.empty()) {
            EXPECT_EQ(seat(static_cast<int>(i)).optionTxt->text, c.seats[i].label) << "seat " << i;
        }
    }
    Money after = 0;
    for (std::size_t i = 0; i < c.seats.size(); ++i)
        after += seat(static_cast<int>(i)).money;
    EXPECT_EQ(after - before, pot - c.lost) << "everything in the pot goes back out but the remainder";
    // In a tie the winner with the lowest seat index is the one remembered.
    EXPECT_EQ(table().idWinner, c.winners.front());
    EXPECT_EQ(table().objWinAll->ChildCount(), static_cast<int>(c.winners.size())) << "one badge per winner";
    // The winners' cards stand out white, the others' grey.
    for (std::size_t i = 0; i < c.seats.size(); ++i) {
        const bool won = std::find(c.winners.begin(), c.winners.end(), static_cast<int>(i)) != c.winners.end();
        // A folded seat counts as a loser here, so any card it still holds must be grey.
        for (const Ref<CardView>& card : seat(static_cast<int>(i)).cardList)
            EXPECT_EQ(card->Image().color.r, won ? 1.0f : 0.5f) << "seat " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Settlement,
                         testing::Values(SettlementCase{"HumanAllInWinsAgainstABotThatPutInMore",
                                                        kDryBoard,
                                                        {{{"14b", "14c"}, 1000, 0, false, 2000},
                                                         {{"3c", "4r"}, 5000, 5000, false, 9000, "Nhận lại  4M"}},
                                                        {0},
                                                        0},
                                         SettlementCase{"AFoldedSeatThatPutInMoreGetsItsExcessBack",
                                                        kDryBoard,
                                                        {{{"3c", "4r"}, 1000, 200, true, 600, "Nhận lại  400K"},
                                                         {{"14b", "14c"}, 600, 0, false, 1500},
                                                         {{"5c", "6r"}, 300, 700, true, 700, "Úp"}},
                                                        {1},
                                                        0},
                                         SettlementCase{"ATieSharesThePotAndLosesTheOddUnit",
                                                        kStraightBoard,
                                                        {{{"3c", "4r"}, 11, 100, true, 100},
                                                         {{"2c", "3r"}, 505, 0, false, 510},
                                                         {{"2r", "3t"}, 505, 0, false, 510}},
                                                        {1, 2},
                                                        1},
                                         SettlementCase{"AWinnerThatPutInMoreThanAnotherGetsItsExcessBack",
                                                        kStraightBoard,
                                                        {{{"2c", "3r"}, 500, 0, false, 750},
                                                         {{"2r", "3t"}, 1000, 0, false, 1250, "Nhận lại  500K"},
                                                         {{"4c", "5r"}, 2000, 0, true, 1500, "Nhận lại  1M"}},
                                                        {0, 1},
                                                        0}),
                         [](const testing::TestParamInfo<SettlementCase>& info) {
                             return std::string(info.param.what);
                         });

// Goes through the engine's behaviours and picks the fading effects by their type. One that is
// listed but no longer alive does not count.
int Fireworks() {
    int alive = 0;
    for (Behaviour* behaviour : Engine::Instance().Behaviours())
        alive += dynamic_cast<FadingEffect*>(behaviour) != nullptr && behaviour->IsAlive();
    return alive;
}

// Nobody watching, the fireworks keep their sound, draws and time, but none is made.
TEST_F(TableFixture, AHumanWinIsCelebratedWithThirtyFireworksAndABotWinWithNone) {
    // Each pair says whether the human wins and whether anyone is watching. The second and third
    // differ from the first in one point each.
    for (const auto& [humanWins, watched] : {std::pair{true, true}, {false, true}, {true, false}}) {
        SCOPED_TRACE(std::string(humanWins ? "human wins" : "bot wins") + (watched ? "" : ", unwatched"));
        harness.engine().SetWatched(watched);
        StartGame(2, 1000);
        table().countRound = 3;
        Board(kDryBoard);
        Hold(0, humanWins ? std::vector<std::string>{"14b", "14c"} : std::vector<std::string>{"3c", "4r"});
        Hold(1, humanWins ? std::vector<std::string>{"3c", "4r"} : std::vector<std::string>{"14b", "14c"});
        Contributed(0, 100, 900);
        Contributed(1, 100, 900);
        // The passes share one harness, so sounds from the pass before would be counted again
        // below.
        harness.audio.played.clear();
        table().FinishGame();
        // One at once and one every 0.1 s, each fading for 1.2 s: ten by 0.95 s, none gone yet.
        harness.RunFrames(57);
        EXPECT_EQ(Fireworks(), humanWins && watched ? 10 : 0);
        // The third pass has no fireworks but still plays the sound once.
        EXPECT_EQ(Played(0), humanWins ? 1 : 0);
        // They remove themselves once they have faded.
        harness.RunFor(4);
        // With thirty at steps of 0.1 s, the last starts at 2.9 s and has faded by 4.1 s. The
        // clock now stands at about 4.95 s.
        EXPECT_EQ(Fireworks(), 0);
        // The next hand's reset gathers the cards again.
        table().Reset();
        // Gives the reset a second to run before the next pass starts a game on the same table.
        harness.RunFor(1);
    }
}

TEST_F(TableFixture, AFoldWinShowsTheWinnersCategoryAndTheEndImageOfTheRoundMarker) {
    StartGame(3, 1000);
    table().countRound = 1;
    Board({"2b", "7c", "14r"});
    Hold(0, {"3c", "4r"});
    Hold(1, {"14b", "9t"});
    Hold(2, {"5c", "6r"});
    Contributed(0, 20, 980);
    Contributed(1, 40, 960);
    Contributed(2, 40, 960);
    // Folds through the seat's own method, where SeatEveryone sets the flag and the count by hand.
    seat(0).OffCard();
    seat(2).OffCard();
    table().FinishGame();
    // The marker is looked at a quarter of a second after the settlement, not in the same frame.
    harness.RunFor(0.25f);

    ASSERT_EQ(table().vong->ChildCount(), 1);
    // The end image is expected although the hand stopped in round 1 with three board cards.
    EXPECT_EQ(table().vong->GetChild(0)->GetComponentInChildren<SpriteRenderer>()->sprite.name, "vong_4");
    // 14b pairs with the 14r on the board, and the seat shows that category even though nobody is
    // left to compare with.
    EXPECT_EQ(seat(1).optionTxt->text, "Một Đôi");
    // The pot is 20 + 40 + 40 = 100. Nobody put in more than the winner's 40, so there is no
    // refund and all of it goes to seat 1.
    EXPECT_EQ(seat(1).money, 960 + 100);
    EXPECT_EQ(table().idWinner, 1);
}

// The human broke at the end of a hand, no rewarded video ready (no facade in this scene).
struct DonationCase {
    Money stack;
    Money reserve;
    bool donation;
};

class Donation : public TableFixture, public testing::WithParamInterface<DonationCase> {};

TEST_P(Donation, IsOfferedToABrokeHumanOnlyWithLittleInReserve) {
    const DonationCase& c = GetParam();
    GameObject& overlay = NewGameObject("Overlay");
    GameObject& donate = NewGameObject("MoneyDonatePanel");
    overlay.SetActive(false);
    donate.SetActive(false);
    PanelManager::instance->Register("Overlay", overlay);
    PanelManager::instance->Register("MoneyDonatePanel", donate);
    StartGame(2, 1000);
    table().countRound = 3;
    // Set after StartGame, which fills the reserve itself.
    table().money_Total = c.reserve;
    Board(kDryBoard);
    Hold(0, {"3c", "4r"});
    Hold(1, {"14b", "14c"});
    // Both seats put in 995 and the human loses, so nothing is refunded and c.stack is what the
    // human ends with.
    Contributed(0, 995, c.stack);
    Contributed(1, 995, 5);

    table().FinishGame();

    // The line is logged for a stack below 10 even with 1000 in reserve, where no offer follows.
    // The reserve decides only about the offer.
    EXPECT_EQ(harness.log.Contains("isVideoRewardReady: False"), c.stack < 10);
    EXPECT_EQ(PanelManager::instance->IsShowing("Overlay"), c.donation);
    EXPECT_EQ(PanelManager::instance->IsShowing("MoneyDonatePanel"), c.donation);
    // Compares two truth values, so the text must also be absent when no donation is due.
    EXPECT_EQ(screens->txtDonate->text == "Hết tiền! Bạn được tài trợ \n$1,000,000", c.donation);
}

// The borders are a reserve of 999, which still brings the offer, against 1000, which does not. A
// stack of 10 is not broke, even with nothing in reserve.
INSTANTIATE_TEST_SUITE_P(Cases, Donation,
                         testing::Values(DonationCase{5, 500, true}, DonationCase{5, 999, true},
                                         DonationCase{5, 1000, false}, DonationCase{10, 0, false}));

TEST_F(TableFixture, ABotLeftWithTenIsReplacedTwoSecondsAfterTheShowdownAndOneWithElevenIsNot) {
    StartGame(3, 1000);
    table().countRound = 3;
    Board(kDryBoard);
    Hold(0, {"14b", "14c"});
    Hold(1, {"3c", "4r"});
    Hold(2, {"5c", "6r"});
    Contributed(0, 100, 900);
    Contributed(1, 100, 10);
    Contributed(2, 100, 11);
    // Kept from before the showdown, because a replaced bot may carry another name by the time of
    // the comparison.
    const std::string broke = seat(1).namePlayer->text;
    table().FinishGame();

    // Two seconds are 120 frames: nothing is swapped after 119, and after 121 only the bot with 10
    // has been. Equal bets mean no refund, so the stacks are still 10 and 11.
    harness.RunFrames(119);
    EXPECT_TRUE(identities->swapped.empty());
    harness.RunFrames(2);
    EXPECT_EQ(identities->swapped, std::vector<std::string>{broke});
}

TEST_F(TableFixture, TheSettledBalanceIsStoredAsTheSumOfTwoSinglePrecisionAmounts) {
    // 2^24 + 1 has no float; the seat's amount and the reserve are rounded on their own.
    struct {
        Money seatMoney, reserve;
        float stored;
    } const cases[] = {{16777217, 0, 16777216.0f}, {16777217, 3, 16777220.0f}, {1000, 250, 1250.0f}};
    for (const auto& c : cases) {
        StartGame(2, 1000);
        table().countRound = 3;
        table().money_Total = c.reserve;
        Board(kDryBoard);
        Hold(0, {"14b", "14c"});
        Hold(1, {"3c", "4r"});
        // The human wins back exactly what it put in.
        Contributed(0, 100, c.seatMoney - 100);
        table().FinishGame();
        // Seat 1 put in nothing, so the pot is the human's own 100 and the stack returns to
        // seatMoney.
        EXPECT_EQ(seat(0).money, c.seatMoney);
        // 16777217 lies halfway between two floats and rounds to the even one, 16777216. Adding 3
        // gives 16777219, halfway again, which rounds to 16777220.
        EXPECT_EQ(harness.store.GetFloat("MoneyPlayer", -1), c.stored) << c.seatMoney << " + " << c.reserve;
        table().Reset();
        harness.RunFor(1);
    }
}

TEST_F(TableFixture, TheShowdownGoesOnWithoutTheServicesAndCountsTheHand) {
    StartGame(2, 1000);
    table().countRound = 3;
    Board(kDryBoard);
    Hold(0, {"14b", "14c"});
    Hold(1, {"3c", "4r"});
    Contributed(0, 100, 900);
    Contributed(1, 100, 900);
    // Hidden by hand, since no click started this hand. It must be off at first for its return to
    // be seen.
    parts.dealButton->SetActive(false);
    table().FinishGame();
    EXPECT_EQ(table().gameCount, 1);
    // The replay call carries the same three seconds after which the deal button is back: still
    // off after 179 frames, on after 181.
    EXPECT_EQ(screens->replayCalls.back(), std::make_pair(3.0f, true));
    harness.RunFrames(179);
    EXPECT_FALSE(parts.dealButton->activeSelf());
    harness.RunFrames(2);
    EXPECT_TRUE(parts.dealButton->activeSelf());
}

} // namespace
