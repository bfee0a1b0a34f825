/*
 * Checks the table around the start of a hand: which places the seats take, how the human's money
 * is split between seat and reserve, when the deal button starts a hand, and what a reset or a new
 * game keeps or clears. Several tests start a second game on the same table, because a smaller or
 * fresh game has to cope with what the earlier one left behind.
 */
#include <gtest/gtest.h>

#include "money_view/InGameScreen.h"
#include "platform/ui/PanelManager.h"
#include "tests/table/TableFixture.h"

namespace {

struct SeatingCase {
    int players;
    std::vector<int> positions; // by seat index
};

class Seating : public TableFixture, public testing::WithParamInterface<SeatingCase> {};

TEST_P(Seating, PutsTheSeatsCounterClockwiseAndShowsOnlyTheirInfoPanels) {
    const SeatingCase& c = GetParam();
    // Switched off beforehand, so that a StartGame which turned it on would be caught by the check
    // after the loop.
    table().listInfoUI[0]->SetActive(false); // the human's panel is never touched
    // The full table comes first, so the smaller game has to switch off views and panels that are
    // already in use.
    StartGame(6, 1000);
    StartGame(c.players, 1000);
    ASSERT_EQ(table().playerViews.size(), c.positions.size());
    ASSERT_EQ(table().playerModels.size(), c.positions.size());
    for (std::size_t i = 0; i < c.positions.size(); ++i)
        EXPECT_EQ(table().playerViews[i], table().initPlayerViews[static_cast<std::size_t>(c.positions[i])]) << i;
    for (int position = 0; position < 6; ++position) {
        const bool used = std::find(c.positions.begin(), c.positions.end(), position) != c.positions.end();
        EXPECT_EQ(table().initPlayerViews[static_cast<std::size_t>(position)]->gameObject().activeSelf(), used)
            << position;
        // Position 0 is left out because its panel stays off although the seat is used.
        if (position > 0) {
            EXPECT_EQ(table().listInfoUI[static_cast<std::size_t>(position)]->activeSelf(), used) << position;
        }
    }
    EXPECT_FALSE(table().listInfoUI[0]->activeSelf());
    for (std::size_t i = 1; i < c.positions.size(); ++i)
        EXPECT_EQ(seat(static_cast<int>(i)).money, 1000) << "a bot gets 100 table stakes";
}

INSTANTIATE_TEST_SUITE_P(Counts, Seating,
                         testing::Values(SeatingCase{2, {0, 3}}, SeatingCase{3, {0, 2, 4}},
                                         SeatingCase{4, {0, 2, 3, 4}}, SeatingCase{5, {0, 1, 2, 4, 5}},
                                         SeatingCase{6, {0, 1, 2, 3, 4, 5}}));

TEST_F(TableFixture, TheTableLimitKeepsTheRestInReserveAndTheWholeFortuneIsSaved) {
    // At level 0 the seat takes 1000 at most, so 5000 splits into 1000 and 4000 while 700 fits
    // whole. At level 5 it takes 50000. limitTienCuoc equals what the seat holds, so it is 700 in
    // the second case and not 1000.
    struct {
        Money money;
        int level;
        Money seatMoney, reserve;
        const char* text;
    } const cases[] = {
        {5000, 0, 1000, 4000, "$ 1,000,000"}, {700, 0, 700, 0, "$ 700,000"}, {100000, 5, 50000, 50000, "$ 50,000,000"}};
    for (const auto& c : cases) {
        StartGame(2, c.money, c.level);
        EXPECT_EQ(seat(0).money, c.seatMoney);
        EXPECT_EQ(table().money_Total, c.reserve);
        EXPECT_EQ(table().limitTienCuoc, c.seatMoney);
        EXPECT_EQ(seat(0).moneyTxt->text, c.text);
        parts.dealButton->SetActive(true);
        harness.Click(parts.dealButton->GetComponent<Button>());
        // Seat and reserve are stored as one sum, 1000 + 4000 as 5000. The default of -1 makes a
        // missing key fail.
        EXPECT_EQ(harness.store.GetFloat("MoneyPlayer", -1), static_cast<float>(c.money));
        // The next case uses the same table, so the hand begun by the click is stopped first.
        table().Stop();
    }
}

struct EntryCase {
    const char* what;
    int level;
    Money seatMoney, reserve;
    bool outOfMoney, stakeNotice, deals;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.what; }

class Entry : public TableFixture, public testing::WithParamInterface<EntryCase> {};

TEST_P(Entry, TheDealButtonStartsAHandOrSaysWhyNot) {
    const EntryCase& c = GetParam();
    // Made and registered hidden, so that IsShowing tells whether the click opened them.
    for (const char* name : {"Overlay", "MoneyDonatePanel"}) {
        GameObject& panel = NewGameObject(name);
        panel.SetActive(false);
        PanelManager::instance->Register(name, panel);
    }
    StartGame(3, 1000, c.level);
    // Set after StartGame, which would otherwise overwrite them with its own split. The cases need
    // pairs it would not give, such as 9 on the seat beside 1000 in reserve.
    seat(0).money = c.seatMoney;
    table().money_Total = c.reserve;
    parts.dealButton->SetActive(true);
    harness.Click(parts.dealButton->GetComponent<Button>());

    EXPECT_EQ(PanelManager::instance->IsShowing("MoneyDonatePanel"), c.outOfMoney);
    EXPECT_EQ(PanelManager::instance->IsShowing("Overlay"), c.outOfMoney);
    if (c.outOfMoney) {
        EXPECT_EQ(screens->txtDonate->text, "Hết tiền! Mời bạn ra ngoài \nđể lấy thêm tiền");
    }
    EXPECT_EQ(screens->stakeNotices, c.stakeNotice ? 1 : 0);
    // The fortune is stored even when only the stake notice appears. A player who is sent away
    // leaves no key.
    EXPECT_EQ(harness.store.HasKey("MoneyPlayer"), !c.outOfMoney);
    harness.RunFrames(1);
    EXPECT_EQ(parts.dealButton->activeSelf(), !c.deals);
    EXPECT_EQ(table().countVan, c.deals ? 1 : 0);
}

// The cases sit on the borders. 9 with 1000 in reserve sends the player away, 10 with 1000 or 0
// with 999 gives the stake notice, and a stack equal to the stake of 20 is enough. The strings
// become test names unchanged, and GoogleTest allows no spaces there.
INSTANTIATE_TEST_SUITE_P(
    Cases, Entry,
    testing::Values(EntryCase{"NineOnTheSeatWithAThousandInReserveSendsThePlayerAway", 0, 9, 1000, true, false, false},
                    EntryCase{"TenBelowAStakeOfTwentyShowsTheStakeNotice", 1, 10, 1000, false, true, false},
                    EntryCase{"NothingOnTheSeatWith999InReserveShowsTheStakeNotice", 0, 0, 999, false, true, false},
                    EntryCase{"ExactlyTheStakeDeals", 1, 20, 0, false, false, true}),
    [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.what); });

TEST_F(TableFixture, TheResetGathersAllFiftyTwoCardsFaceDownInTheDeckAndShufflesThem) {
    StartGame(6, 1000);
    parts.dealButton->SetActive(true);
    harness.Click(parts.dealButton->GetComponent<Button>());
    harness.RunFor(12); // hole cards dealt and, most likely, a community deal or two
    std::vector<std::string> before;
    for (int i = 0; i < table().deck->ChildCount(); ++i)
        before.push_back(table().deck->GetChild(i)->name);
    // Makes sure that cards have left the deck, so the reset has something to gather.
    ASSERT_LT(before.size(), 52u);
    // Stopped before the reset, so that a deal still under way cannot draw from the deck being
    // gathered.
    table().Stop();

    table().Reset();

    ASSERT_EQ(table().deck->ChildCount(), 52);
    std::vector<std::string> after;
    for (int i = 0; i < 52; ++i) {
        GameObject& card = *table().deck->GetChild(i);
        const CardView& view = *card.GetComponent<CardView>();
        after.push_back(card.name);
        EXPECT_FALSE(view.show) << card.name;
        EXPECT_EQ(view.Image().sprite.name, "back") << card.name;
        EXPECT_EQ(view.Image().color.r, 1.0f) << card.name;
        // Only the cards the deck still held are put on its layer; the gathered ones follow at the
        // next hand's reset.
        if (std::find(before.begin(), before.end(), card.name) != before.end()) {
            EXPECT_EQ(view.Image().sortingLayerName, "Bai") << card.name;
        }
        EXPECT_EQ(card.localScale.x, 1.0f) << card.name;
        EXPECT_EQ(card.localRotation, 0.0f) << card.name;
    }
    // Cards gathered behind an unshuffled deck would leave its first names in their old order, so
    // only as many names as the deck held before are compared.
    after.resize(before.size());
    EXPECT_NE(after, before);
    EXPECT_TRUE(table().listCardView.empty());
    EXPECT_TRUE(table().listCardString.empty());
    for (const Ref<PlayerView>& view : table().playerViews)
        EXPECT_TRUE(view->cardList.empty());
}

TEST_F(TableFixture, ASecondGameWithFewerPlayersKeepsTheDealerAndWrapsIt) {
    StartGame(6, 1000);
    table().turnDealer = 5;
    table().idWinner = 4;
    StartGame(3, 1000);
    // StartGame leaves both numbers alone although three players only have seats 0 to 2.
    // PosDealerAndBetRound1 then brings the dealer into that range.
    EXPECT_EQ(table().turnDealer, 5);
    EXPECT_EQ(table().idWinner, 4);
    table().PosDealerAndBetRound1();
    EXPECT_EQ(table().turnDealer, 1);
    EXPECT_EQ(table().nextTurnDealer, 2);
}

TEST_F(TableFixture, ANewTableThatHasDealtNothingShowsNoPot) {
    StartGame(6, 100000, 3);
    harness.RunFrames(1);
    // A hand left with a pot of 6,680 on the label.
    chips().Bet(Vec3{}, 6680, 6680);
    harness.RunFor(5);
    ASSERT_EQ(std::string(parts.inGame->moneyTotal->text), "Tổng: $ 6,680,000");
    table().Stop();

    StartGame(4, 100000, 0);
    EXPECT_EQ(std::string(parts.inGame->moneyTotal->text), "Tổng: $ 0");
    EXPECT_EQ(chips().total, 0);
    EXPECT_EQ(chips().betting, 0);
    // Five more seconds show that nothing left from the stopped hand writes the old pot back onto
    // the label.
    harness.RunFor(5);
    EXPECT_EQ(std::string(parts.inGame->moneyTotal->text), "Tổng: $ 0");
}

} // namespace
