/*
 * Measures two pieces of work on cards: rating seven-card hands with a PlayerModel, and shuffling
 * the deck's card objects in a scene without a window. Fixed seeds give both the same input on
 * every run, and the setup stays outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "cards/PlayerModel.h"
#include "platform/engine/Headless.h"
#include "platform/services/Platform.h"
#include "platform/util/Random.h"
#include "scene/CardDeck.h"
#include "table/TableController.h"

namespace {

// Random seven-card hands as codes: two hole cards, then five community cards.
std::vector<CardList> RandomHands(size_t count) {
    CardList deck;
    for (char suit : std::string("bcrt")) {
        for (int value = 2; value <= 14; ++value)
            deck.push_back(std::to_string(value) + suit);
    }
    std::mt19937 rng(7);
    std::vector<CardList> hands;
    for (size_t i = 0; i < count; ++i) {
        // The shuffle goes on from the previous hand's order, and taking the first seven of 52
        // different codes means no hand holds a card twice.
        std::shuffle(deck.begin(), deck.end(), rng);
        hands.emplace_back(deck.begin(), deck.begin() + 7);
    }
    return hands;
}

void BM_UpdateCardSevenCards(benchmark::State& state) {
    const std::vector<CardList> hands = RandomHands(4096);
    CardList community;
    // The model is given the community list here and not again, so the loop refills this same
    // object.
    PlayerModel model(community);
    size_t next = 0;
    for (auto _ : state) {
        // The index wraps, so round 4097 takes the first hand again.
        const CardList& hand = hands[next++ % hands.size()];
        model.Reset();
        model.AddValue(hand[0]);
        model.AddValue(hand[1]);
        community.assign(hand.begin() + 2, hand.end());
        model.UpdateCard();
        benchmark::DoNotOptimize(model.point);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateCardSevenCards);

// The 52-card deck of the table scene: the exchanges among the card objects and the restack.
void BM_ShuffleDeck(benchmark::State& state) {
    SystemRandom random(7);
    Platform().random = &random;
    Headless headless;
    Ref<TableController> table;
    headless.engine().LoadScene([&] {
        table = NewGameObject("Table").AddComponent<TableController>();
        BuildDeck(*table);
    });
    for (auto _ : state) {
        table->Shuffle(table->deck);
        benchmark::DoNotOptimize(table->deck->GetChild(0));
    }
    state.SetItemsProcessed(state.iterations());
    // The generator is a local, so its address must not stay behind in Platform().
    Platform().random = nullptr;
}
BENCHMARK(BM_ShuffleDeck);

} // namespace
