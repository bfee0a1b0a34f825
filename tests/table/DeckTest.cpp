/*
 * Checks the deck the scene builds and the way it is shuffled. The fixture loads a scene with one
 * table and a full deck and draws from a fixed seed, so each run shuffles alike; tests that need
 * exact draws put the scripted source in its place. A pile's order is read from the names of its
 * children, with child 0 as the top card. The shuffle is checked as a permutation, draw by draw,
 * on tiny piles, and for where it leaves the cards on screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "cards/CardCode.h"
#include "platform/engine/Headless.h"
#include "platform/services/Platform.h"
#include "platform/util/Random.h"
#include "scene/CardDeck.h"
#include "table/TableController.h"
#include "tests/support/ScriptedRandom.h"

namespace {

class Deck : public testing::Test {
protected:
    void SetUp() override {
        // Set before the scene loads, so code that runs during the load already has a source.
        Platform().random = &seeded;
        headless.engine().LoadScene([this] {
            table = NewGameObject("Table").AddComponent<TableController>();
            BuildDeck(*table);
        });
    }
    // The sources are members of this fixture, so the global must not keep pointing at one once
    // the test ends.
    void TearDown() override { Platform().random = nullptr; }

    GameObject& DeckObject() const { return *table->deck; }

    std::vector<std::string> Order(const GameObject& pile) const {
        std::vector<std::string> names;
        for (int i = 0; i < pile.ChildCount(); ++i)
            names.push_back(pile.GetChild(i)->name);
        return names;
    }

    static SpriteRenderer& Image(GameObject& card) { return *card.GetComponent<SpriteRenderer>(); }
    static CardView& View(GameObject& card) { return *card.GetComponent<CardView>(); }

    // Both sources are declared before the engine, so they are destroyed after it.
    SystemRandom seeded{20240611};
    ScriptedRandom scripted;
    Headless headless;
    Ref<TableController> table;
};

} // namespace

TEST_F(Deck, IsBuiltFaceDownInTheOrderOfTheFaceImagesNamedByCardCode) {
    std::vector<std::string> faces;
    for (const Sprite& face : CardFaces())
        faces.push_back(face.name);
    ASSERT_EQ(faces.size(), 52u);
    // A set drops duplicates, so 52 names left means 52 different cards.
    EXPECT_EQ(std::set<std::string>(faces.begin(), faces.end()).size(), 52u);
    EXPECT_EQ(Order(DeckObject()), faces);

    for (int i = 0; i < DeckObject().ChildCount(); ++i) {
        GameObject& card = *DeckObject().GetChild(i);
        EXPECT_EQ(Image(card).sprite.name, "back");
        EXPECT_EQ(View(card).up.name, card.name);
        EXPECT_FALSE(View(card).show);
    }
    EXPECT_TRUE(table->listCardView.empty());
    EXPECT_TRUE(table->listCardString.empty());
}

TEST_F(Deck, FaceNamesFollowTheCardCodeFormat) {
    std::set<std::pair<int, char>> cards;
    for (const Sprite& face : CardFaces()) {
        const std::string& code = face.name;
        // Values 2 to 9 take one digit and 10 to 14 take two, as in 9r and 13b. The shape is
        // checked before the code is parsed.
        ASSERT_TRUE(code.size() == 2 || (code.size() == 3 && code[0] == '1')) << code;
        cards.insert({PlayerModel::GetValue(code), PlayerModel::GetType(code)});
    }
    std::set<std::pair<int, char>> expected;
    for (char suit : kSuits) {
        for (int value = 2; value <= 14; ++value)
            expected.insert({value, suit});
    }
    EXPECT_EQ(cards, expected);
}

TEST_F(Deck, ShuffleMovesEveryCardAroundOneCycle) {
    for (int round = 0; round < 20; ++round) {
        const std::vector<std::string> before = Order(DeckObject());
        table->Shuffle(table->deck);
        const std::vector<std::string> after = Order(DeckObject());

        // Follow the card that was on top from place to place until it comes home.
        size_t length = 0;
        size_t place = 0;
        // If a, b, c became b, c, a, then a is found at place 2, c at 1 and b at 0, so the length
        // is 3. A card left in place or a second cycle brings the walk home early, and the bound
        // on length stops one that never gets back to 0.
        do {
            place = std::find(after.begin(), after.end(), before[place]) - after.begin();
            ++length;
        } while (place != 0 && length <= before.size());
        EXPECT_EQ(length, before.size()) << "shuffle " << round;
    }
}

TEST_F(Deck, ShuffleExchangesEachPlaceWithALaterOne) {
    // Drawing the next place every time carries the top card to the bottom; drawing the last
    // place every time brings the bottom card to the top. The script fails the test if a draw
    // asks for any range but [k + 1, 52).
    struct Case {
        const char* name;
        bool drawNext;
    };
    for (Case c : {Case{"next place", true}, Case{"last place", false}}) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = Order(DeckObject());
        std::vector<int> draws;
        // There are 51 draws because the last card has no later place to swap with.
        for (int k = 0; k < 51; ++k)
            draws.push_back(c.drawNext ? k + 1 : 51);
        scripted.QueueInts(draws);
        Platform().random = &scripted;
        table->Shuffle(table->deck);

        // With three cards, drawing the next place turns a, b, c into b, a, c and then b, c, a;
        // drawing the last place gives c, b, a and then c, a, b. Both are rotations by one.
        std::vector<std::string> expected = before;
        if (c.drawNext) {
            std::rotate(expected.begin(), expected.begin() + 1, expected.end());
        } else {
            std::rotate(expected.begin(), expected.end() - 1, expected.end());
        }
        EXPECT_EQ(Order(DeckObject()), expected);
        EXPECT_EQ(scripted.IntsLeft(), 0u);
    }
}

TEST_F(Deck, ShuffleSwapsAPileOfTwoAndLeavesSmallerPilesAlone) {
    GameObject& pile = NewGameObject("Pile");
    NewGameObject("a", &pile);
    NewGameObject("b", &pile);
    // With two cards the one draw comes from [1, 2), so even the seeded source has no choice and
    // the swap happens each time.
    for (int round = 0; round < 5; ++round) {
        const std::vector<std::string> before = Order(pile);
        table->Shuffle(&pile);
        EXPECT_EQ(Order(pile), (std::vector<std::string>{before[1], before[0]}));
    }

    // Nothing queued: any draw would fail the test.
    Platform().random = &scripted;
    GameObject& single = NewGameObject("Single");
    NewGameObject("only", &single);
    table->Shuffle(&single);
    EXPECT_EQ(Order(single), std::vector<std::string>{"only"});
    GameObject& empty = NewGameObject("Empty");
    table->Shuffle(&empty);
    EXPECT_EQ(empty.ChildCount(), 0);
}

TEST_F(Deck, ShuffleRestacksTheDeckTopCardDrawnAboveAllAndFannedLeftmost) {
    table->Shuffle(table->deck);
    ASSERT_EQ(DeckObject().ChildCount(), 52);
    for (int p = 0; p < 52; ++p) {
        GameObject& card = *DeckObject().GetChild(p);
        EXPECT_EQ(Image(card).sortingOrder, 51 - p);
        EXPECT_FLOAT_EQ(card.worldPosition().x, -0.015f * static_cast<float>(51 - p));
        EXPECT_FLOAT_EQ(card.worldPosition().y, DeckObject().worldPosition().y);
    }
    // 51 × 0.015 = 0.765, written out so the two ends are checked apart from the formula.
    EXPECT_FLOAT_EQ(DeckObject().GetChild(0)->worldPosition().x, -0.765f);
    EXPECT_FLOAT_EQ(DeckObject().GetChild(51)->worldPosition().x, 0.0f);
}
