/*
 * Brings hands to their end at a table and checks what the player is told: the result line, the
 * cards that rise, the kept record, and where the human's hand is named. The first half sets
 * board, holes, bets and folds directly and calls FinishGame. The second half presses the deal
 * button and clicks through the betting panel, looking at the screen on every pass of its loop.
 * The kept record is read from the harness and has to agree with the table.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "money_view/BettingScreen.h"
#include "platform/ui/PanelManager.h"
#include "tests/support/CaseName.h"
#include "tests/support/KeptHands.h"
#include "tests/table/TableFixture.h"

namespace {

// No two ranks match, so a pair of 13 in the hole makes three of a kind with 13b while the low
// holes used below stay without a pair.
const std::vector<std::string> kDryBoard{"2b", "7c", "9r", "11t", "13b"};
// The straight lies on the board itself, so with the low holes used below all seats that have not
// folded tie.
const std::vector<std::string> kStraightBoard{"10b", "11c", "12r", "13t", "14b"};

struct Seat {
    std::vector<std::string> hole;
    bool folded = false;
    Money put = 20; // and 980 left
};

struct ResultCase {
    const char* what;
    std::vector<std::string> board;
    std::vector<Seat> seats;
    std::string line;
    int category;
    std::vector<std::string> raised; // the cards standing above the others
};

void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.what; }

// The amount on the line is what a winner took from the others, printed times a thousand. With
// 500, 100 and a folded 20, the winner gets 400 back and takes 220, of which 100 is its own:
// 120,000. In the tie of 300, 100 and 60, 200 goes back and 260 splits into 130 each, less the 100
// put in: 30,000.
const ResultCase results[] = {
    {"one winner at the showdown is named with the amount and the hand",
     kDryBoard,
     {{{"13c", "13r"}}, {{"3b", "4c"}}, {{"5r", "6t"}}},
     "Bạn thắng 40,000 với Sám Cô",
     3,
     {"13c", "13r", "13b", "11t", "9r"}},
    {"a win by folds says so and raises no card",
     kDryBoard,
     {{{"3b", "4c"}, true}, {{"13c", "13r"}}, {{"5r", "6t"}, true}},
     "Bot1 thắng 40,000: những người khác đều Úp",
     HandAccount::kWonByFolds,
     {}},
    {"two winners are both named with what each took",
     kStraightBoard,
     {{{"2b", "3c"}}, {{"4r", "5t"}}, {{"6b", "7c"}, true}},
     "Bạn và Bot1 hòa, mỗi người 10,000 với Sảnh",
     4,
     kStraightBoard},
    {"more winners are counted, and a tie that took nothing from anyone says no amount",
     kStraightBoard,
     {{{"2b", "3c"}}, {{"4r", "5t"}}, {{"6b", "7c"}}},
     "3 người hòa với Sảnh",
     4,
     kStraightBoard},
    {"what came back to the winner is not counted as won",
     kDryBoard,
     {{{"13c", "13r"}, false, 500}, {{"3b", "4c"}, false, 100}, {{"5r", "6t"}, true}},
     "Bạn thắng 120,000 với Sám Cô",
     3,
     {"13c", "13r", "13b", "11t", "9r"}},
    {"a tie says what each took from the others, not the share that held its own chips",
     kStraightBoard,
     {{{"2b", "3c"}, false, 300}, {{"4r", "5t"}, false, 100}, {{"6b", "7c"}, true, 60}},
     "Bạn và Bot1 hòa, mỗi người 30,000 với Sảnh",
     4,
     kStraightBoard},
};

class Result : public TableFixture, public testing::WithParamInterface<ResultCase> {
protected:
    // Where each card of the hand lies before the showdown.
    std::map<std::string, float> Heights(const ResultCase& c) {
        std::map<std::string, float> heights;
        for (const std::string& code : c.board)
            heights[code] = Card(code)->gameObject().worldPosition().y;
        // Holes of folded seats are measured too, so a card that rises when it should stay is
        // noticed.
        for (const Seat& s : c.seats)
            for (const std::string& code : s.hole)
                heights[code] = Card(code)->gameObject().worldPosition().y;
        return heights;
    }
};

TEST_P(Result, TheResultLineTellsWhoWonWhatWithWhichCardsRaised) {
    const ResultCase& c = GetParam();
    StartGame(static_cast<int>(c.seats.size()), 1000);
    table().countRound = 3;
    Board(c.board);
    for (std::size_t i = 0; i < c.seats.size(); ++i) {
        Hold(static_cast<int>(i), c.seats[i].hole);
        Contributed(static_cast<int>(i), c.seats[i].put, 980);
        if (c.seats[i].folded) {
            // A fold set by hand has two parts, the seat's own flag and the static count shared by
            // all PlayerView objects, and they have to change together.
            seat(static_cast<int>(i)).off = true;
            ++PlayerView::countOff;
        }
    }
    const std::map<std::string, float> before = Heights(c);

    table().FinishGame();

    ASSERT_TRUE(table().resultLine->gameObject().activeSelf());
    EXPECT_EQ(table().resultLine->text, c.line);
    const std::optional<KeptHand> kept = NewestKeptHand(harness.hands);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->account.category, c.category);
    for (const auto& [code, height] : before) {
        const bool raised = std::find(c.raised.begin(), c.raised.end(), code) != c.raised.end();
        // Compared in both directions: a listed card must rise by more than 0.1 and an unlisted
        // one must not. After a win by folds the list is empty, so no card may rise.
        EXPECT_EQ(Card(code)->gameObject().worldPosition().y > height + 0.1f, raised) << code;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Result, testing::ValuesIn(results), NamedAfterWhat{});

class PlayedHand : public TableFixture {
protected:
    // Deals and plays until the deal button is back, pressing what `press` picks whenever the panel
    // asks. Every frame the human's hand is named at most once, never before the flop and never
    // under folded cards.
    void Play(const std::function<Ref<Button>(BettingScreen&)>& press) {
        parts.dealButton->SetActive(true);
        harness.Click(parts.dealButton->GetComponent<Button>());
        // The button has to be gone after this frame, or the loop below would end before the hand
        // is played.
        harness.RunFrames(1);
        // At 60 frames a second the cap is ten minutes of game time. It ends a hand that hangs,
        // and the assertion after the loop then fails.
        for (int frame = 0; frame < 60 * 600 && !parts.dealButton->activeSelf(); ++frame) {
            // Asked on every pass, whether the panel is up or not, so press should only pick a
            // button. The pick is clicked once the panel shows and the button can be pressed.
            Button* button = press(*parts.bettingScreen);
            if (PanelManager::instance->IsShowing("BettingScreenPanel") && button->Pressable())
                harness.Click(button);
            else
                harness.RunFrames(1);
            const bool line = table().humanHand->gameObject().activeSelf();
            // Set on the first pass that finds three or more board cards down and the line
            // showing. It stays set when the line goes away later.
            if (table().listCardString.size() >= 3 && !flopSeen) flopSeen = line;
            if (table().listCardString.empty()) {
                // A failing ASSERT leaves only Play and not the test that called it, which is why
                // the callers wrap Play in ASSERT_NO_FATAL_FAILURE.
                ASSERT_FALSE(line) << "no hand is named before the flop";
            }
            if (seat(0).off) {
                ASSERT_FALSE(line) << "no hand is named under folded cards";
            }
            const std::string option = seat(0).optionTxt->text;
            // The option text carries other labels as well, so it counts as a named hand only when
            // it equals one of kCategoryNames.
            if (std::find(kCategoryNames.begin(), kCategoryNames.end(), option) != kCategoryNames.end()) {
                namedAtTheSeat = true;
                ASSERT_FALSE(line) << "the hand is named twice: " << option;
            }
        }
        ASSERT_TRUE(parts.dealButton->activeSelf());
    }
    static Ref<Button> Follow(BettingScreen& panel) { return panel.btnTheo; }

    bool flopSeen = false;
    bool namedAtTheSeat = false;
};

TEST_F(PlayedHand, TheResultStaysUntilTheNextDealAndTheHumansHandIsNamedFromTheFlopThenAtTheSeat) {
    StartGame(4, 5000);
    // Read before the deal, so the difference at the end covers everything the hand cost or
    // brought.
    const Money before = seat(0).money;
    ASSERT_NO_FATAL_FAILURE(Play(Follow));
    EXPECT_TRUE(flopSeen) << "the human's hand was named once the flop was down";
    // Judges a copy, so the table's own model is not replaced. The id it arrives at is the index
    // of the name expected on the line and at the seat.
    PlayerModel judged = table().playerModels.front();
    judged.UpdateCard();
    const std::string name(kCategoryNames[static_cast<std::size_t>(judged.id)]);
    // The text can still be compared here although the line itself is already hidden.
    EXPECT_EQ(table().humanHand->text, name);
    EXPECT_TRUE(namedAtTheSeat);
    EXPECT_EQ(std::string(seat(0).optionTxt->text), name) << "the showdown names it at the seat";
    EXPECT_FALSE(table().humanHand->gameObject().activeSelf()) << "and only there";
    ASSERT_TRUE(table().resultLine->gameObject().activeSelf());
    EXPECT_FALSE(table().resultLine->text.empty());
    const std::optional<KeptHand> kept = NewestKeptHand(harness.hands);
    ASSERT_TRUE(kept);
    const HandAccount& account = kept->account;
    EXPECT_EQ(account.hand, table().countVan);
    EXPECT_EQ(account.humanResult, seat(0).money - before);

    harness.RunFor(5);
    EXPECT_TRUE(table().resultLine->gameObject().activeSelf()) << "it waits for the next deal";
    harness.Click(parts.dealButton->GetComponent<Button>());
    harness.RunFrames(1);
    EXPECT_FALSE(table().resultLine->gameObject().activeSelf());
    EXPECT_FALSE(table().humanHand->gameObject().activeSelf());
}

TEST_F(PlayedHand, AHumanWhoFoldsAfterTheFlopLosesTheHandsNameWithTheCards) {
    StartGame(4, 5000);
    // Follows until three board cards are down, then folds at the next chance, so the line has
    // been seen once but no showdown names the hand.
    ASSERT_NO_FATAL_FAILURE(Play(
        [this](BettingScreen& panel) { return table().listCardString.size() >= 3 ? panel.btnFold : panel.btnTheo; }));
    EXPECT_TRUE(flopSeen);
    EXPECT_TRUE(seat(0).off);
    EXPECT_FALSE(namedAtTheSeat);
}

TEST_F(PlayedHand, AHumanWhoFoldsBeforeTheFlopHasTheHandNamedNowhere) {
    StartGame(4, 5000);
    ASSERT_NO_FATAL_FAILURE(Play([](BettingScreen& panel) { return panel.btnFold; }));
    EXPECT_TRUE(seat(0).off);
    EXPECT_FALSE(flopSeen);
    EXPECT_FALSE(namedAtTheSeat);
}

} // namespace
