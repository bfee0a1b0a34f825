/*
 * Builds the deal demo in the window fixture's engine and checks that the cards, labels and
 * winners on show agree with the hands the demo holds. A seeded random source is installed before
 * the scene is built, because the opening deal is already on the table when SetUp ends.
 * ExpectAWholeDeal judges one table, and serves both the opening deal and each deal that follows a
 * press of the button, sent as SDL mouse events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/services/Platform.h"
#include "platform/util/Random.h"
#include "scene/DealDemo.h"
#include "tests/sdl/WindowFixture.h"

namespace {

class DealPreview : public WindowFixture {
protected:
    void SetUp() override {
        Platform().random = &random;
        Window(DealDemoDrawLayers()).engine().LoadScene([&] {
            BuildDealDemo();
            demo = FindObjectOfType<DealDemo>();
        });
    }
    // The platform holds a pointer to this fixture's member, so it is cleared before the member
    // dies.
    void TearDown() override { Platform().random = nullptr; }

    // Every card's code where it lies: seat by seat, then the community row.
    std::vector<std::vector<std::string>> Table() const {
        std::vector<std::vector<std::string>> table;
        auto codes = [](const GameObject& holder) {
            std::vector<std::string> names;
            for (int i = 0; i < holder.ChildCount(); ++i) {
                const GameObject& card = *holder.GetChild(i);
                // A card lying face up shows the sprite named after its own code; any other sprite
                // name means its back is showing.
                EXPECT_EQ(card.GetComponent<SpriteRenderer>()->sprite.name, card.name) << "face down";
                names.push_back(card.name);
            }
            return names;
        };
        for (const Ref<GameObject>& seat : demo->seats)
            table.push_back(codes(*seat));
        table.push_back(codes(*demo->community));
        return table;
    }

    void ExpectAWholeDeal() const {
        const auto table = Table();
        std::set<std::string> seen;
        for (int s = 0; s < DealDemo::kSeats; ++s) {
            EXPECT_EQ(table[s].size(), 2u);
            // Vector equality compares the order too, so the cards must lie in the order the hand
            // lists them.
            EXPECT_EQ(table[s], demo->Hands()[s].l);
            seen.insert(table[s].begin(), table[s].end());
            const std::vector<int> winners = demo->Winners();
            const bool won = std::find(winners.begin(), winners.end(), s) != winners.end();
            EXPECT_EQ(demo->handNames[s]->text,
                      "Ghế " + std::to_string(s + 1) + ": " + std::string(kCategoryNames[demo->Hands()[s].id]));
            EXPECT_EQ(demo->scores[s]->text,
                      "điểm " + std::to_string(demo->Hands()[s].point) + (won ? " — Thắng" : ""));
        }
        EXPECT_EQ(table.back(), demo->table->listCardString);
        EXPECT_EQ(table.back().size(), 5u);
        seen.insert(table.back().begin(), table.back().end());
        // The set drops duplicates, so a card dealt twice gives fewer than 17: two for each of six
        // seats and five in the community row. The other 35 of the 52 must be back in the deck.
        EXPECT_EQ(seen.size(), 17u);
        EXPECT_EQ(demo->table->deck->ChildCount(), 35);
        EXPECT_FALSE(demo->Winners().empty());
    }

    SystemRandom random{20240611};
    Ref<DealDemo> demo;
};

TEST_F(DealPreview, ShowsEverySeatsHandFaceUpWithItsNameScoreAndTheWinners) { ExpectAWholeDeal(); }

TEST_F(DealPreview, TheDealButtonGathersShufflesAndDealsAgain) {
    const auto first = Table();
    // "Chia bài" sits at (1.85, 4.62) on the canvas.
    const int x = kCentreX + static_cast<int>(1.85f * kPixelsPerUnit);
    // Screen y grows downwards while canvas y grows upwards, hence the minus here and the plus for
    // x.
    const int y = kCentreY - static_cast<int>(4.62f * kPixelsPerUnit);
    for (int deal = 0; deal < 3; ++deal) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        // SDL copies the event into its queue, so the same struct can be turned into the release.
        // Both wait there until the single RunFrame below handles press, release and the new deal.
        SDL_PushEvent(&event);
        event.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&event);
        ASSERT_TRUE(Window().RunFrame());
        ExpectAWholeDeal();
    }
    // Compares the third new deal with the opening one; the fixed seed makes the outcome the same
    // on every run.
    EXPECT_NE(Table(), first);
}

} // namespace
