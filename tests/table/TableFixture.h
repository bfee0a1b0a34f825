#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "money_view/BettingController.h"
#include "platform/engine/Engine.h"
#include "platform/util/Random.h"
#include "scene/TableScene.h"
#include "tests/support/Harness.h"

// The screens as the table sees them, recording what it asked for. The deal button and the stake
// notice behave as the real screens' do where the table's flow depends on them.
class FakeScreens : public TableScreens {
public:
    Ref<GameObject> dealButton;
    int stakeNotices = 0;
    int videoOffers = 0;
    std::vector<std::pair<float, bool>> replayCalls;

    Money GetMoneyLimit() override {
        const Money limit = 100 * static_cast<Money>(BettingController::instance->GetGroundMoney());
        return std::min(limit, TableController::instance->Human().money);
    }
    void ThongBaoKhongDuTienCuoc() override { ++stakeNotices; }
    Sequence SetActiveButtonReplay(float t, bool enable) override {
        replayCalls.emplace_back(t, enable);
        co_await Wait(t);
        if (dealButton) dealButton->SetActive(enable);
        if (enable && BettingController::instance) BettingController::instance->DestroyMoneyTotalBet();
    }
    Sequence HienThongBaoXemVideoNhanTien() override {
        ++videoOffers;
        co_return;
    }
};

// The bots' identities: a numbered name and a stack of 100 table stakes.
class FakeIdentities : public BotIdentities {
public:
    int handedOut = 0;
    std::vector<std::string> swapped;
    // What the swaps added to the table: each new stack less the money the broke bot had left.
    Money swappedIn = 0;

    static Money Stack() { return 100 * static_cast<Money>(BettingController::instance->GetGroundMoney()); }
    void SetValuePlayer(Ref<PlayerView> pv, bool swap) override {
        pv->SetValue("Bot" + std::to_string(++handedOut), Stack(), Sprite{}, swap);
    }
    void SwapValuePlayer(Ref<PlayerView> pv) override {
        swapped.push_back(pv->namePlayer ? pv->namePlayer->text : pv->gameObject().name);
        swappedIn += Stack() - pv->money;
        SetValuePlayer(pv, true);
    }
};

// The bots' choices picked by the test, everything else (shuffles, tilts, chips) seeded: action
// draws (0..50) and raise amounts (the only float ranges starting at 10 or more) come from the
// queues, and a missing one fails the test.
class BotDraws : public RandomSource {
public:
    explicit BotDraws(RandomSource& rest) : rest_(rest) {}
    std::deque<int> draws;
    std::deque<float> raises;

    int Range(int min, int max) override {
        if (min != 0 || max != 51) return rest_.Range(min, max);
        if (draws.empty()) {
            ADD_FAILURE() << "a bot drew its action but none is queued";
            return 0;
        }
        const int r = draws.front();
        draws.pop_front();
        return r;
    }
    float Range(float min, float max) override {
        if (std::min(min, max) < 10) return rest_.Range(min, max);
        if (raises.empty()) {
            ADD_FAILURE() << "a bot drew a raise between " << min << " and " << max << " but none is queued";
            return min;
        }
        const float r = raises.front();
        raises.pop_front();
        EXPECT_GE(r, std::min(min, max));
        EXPECT_LE(r, std::max(min, max));
        return r;
    }

private:
    RandomSource& rest_;
};

// The table scene with fake screens and identities, a seeded random source unless a test scripts
// one, and the human's money and bet level chosen by the test.
class TableFixture : public testing::Test {
protected:
    TableFixture()
        : harness([this] {
              parts = BuildTable();
              screens = NewGameObject("Screens").AddComponent<FakeScreens>();
              screens->dealButton = parts.dealButton;
              screens->txtDonate = AddTextObject("Donate");
              screens->txtMoneyXemVideo = AddTextObject("Video");
              screens->countVan = AddTextObject("CountVan");
              identities = NewGameObject("Names").AddComponent<FakeIdentities>();
              parts.table->uiController = Ref<TableScreens>(screens.get());
              parts.table->nameControler = Ref<BotIdentities>(identities.get());
          }) {
        Platform().random = &seeded;
    }
    ~TableFixture() override { Platform().random = &harness.random; }

    static Ref<Text> AddTextObject(const std::string& name) { return NewGameObject(name).AddComponent<Text>(); }

    // Seats the human with `money` at bet level `level` among `players` seats.
    void StartGame(int players, Money money, int level = 0) {
        screens->current_bet = level;
        parts.betting->index = level;
        table().Human().money = money;
        table().StartGame(players);
    }

    TableController& table() const { return *parts.table; }
    PlayerView& seat(int i) const { return *table().playerViews[static_cast<std::size_t>(i)]; }
    BettingController& chips() const { return *parts.betting; }

    // From here on the test chooses every draw (harness.random's queues).
    void Script() { Platform().random = &harness.random; }
    // From here on the test chooses the bots' draws (bots' queues).
    void ScriptBots() { Platform().random = &bots; }

    // The card object named `code`, wherever it is.
    Ref<CardView> Card(const std::string& code) {
        for (Behaviour* behaviour : harness.engine().Behaviours())
            if (auto* card = dynamic_cast<CardView*>(behaviour);
                card && card->IsAlive() && card->gameObject().name == code)
                return card;
        ADD_FAILURE() << "no card " << code;
        return {};
    }
    // Seat `i` holds `codes` as its hole cards, in its view and its model.
    void Hold(int i, const std::vector<std::string>& codes) {
        for (const std::string& code : codes) {
            Ref<CardView> card = Card(code);
            seat(i).cardList.push_back(card);
            card->gameObject().SetParent(&seat(i).gameObject(), true);
            table().playerModels[static_cast<std::size_t>(i)].AddValue(code);
        }
    }
    // The community cards on the table.
    void Board(const std::vector<std::string>& codes) {
        for (const std::string& code : codes) {
            Ref<CardView> card = Card(code);
            table().listCardView.push_back(card);
            table().listCardString.push_back(code);
            card->gameObject().SetParent(table().cardExtend, true);
        }
    }
    // Seat `i` has put `put` into the pot and has `left` on its stack.
    void Contributed(int i, Money put, Money left) {
        seat(i).betting = put;
        seat(i).money = left;
        chips().total += put;
        chips().betting = std::max(chips().betting, put);
    }
    // Everything the seats in play and the reserve hold.
    Money Balance() const {
        Money sum = table().money_Total;
        for (const Ref<PlayerView>& view : table().playerViews)
            sum += view->money;
        return sum;
    }
    int Played(int clip) const {
        return static_cast<int>(std::count(harness.audio.played.begin(), harness.audio.played.end(), clip));
    }

    SceneParts parts;
    Ref<FakeScreens> screens;
    Ref<FakeIdentities> identities;
    Harness harness;
    SystemRandom seeded{7};
    BotDraws bots{seeded};
};
