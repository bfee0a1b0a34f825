#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/PlayerModel.h"
#include "platform/Headless.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "scene/CardDeck.h"
#include "table/TableController.h"

// Headless entry point. Until the table lands, `--deal` plays one deal of six seats in the terminal.
namespace {

constexpr int kSeats = 6;

struct Options {
    bool deal = false;
    std::optional<std::uint64_t> seed;
};

std::optional<Options> ParseArgs(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--deal") {
            options.deal = true;
        } else if (arg == "--seed" && i + 1 < argc) {
            std::string_view text = argv[++i];
            std::uint64_t seed = 0;
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
            if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
            options.seed = seed;
        } else {
            return std::nullopt;
        }
    }
    if (!options.deal) return std::nullopt;
    return options;
}

std::string Labels(const CardList& codes) {
    std::string text;
    for (const std::string& code : codes)
        text += (text.empty() ? "" : " ") + CardLabel(code);
    return text;
}

void PlayOneDeal(SystemRandom& random) {
    Platform().random = &random;
    Headless headless;
    Ref<TableController> table;
    headless.engine().LoadScene([&] {
        table = NewGameObject("Table").AddComponent<TableController>();
        BuildDeck(*table);
    });
    GameObject& deck = *table->deck;
    table->Shuffle(&deck);

    std::vector<GameObject*> seats;
    std::vector<std::vector<Ref<CardView>>> seatCards(kSeats);
    std::vector<PlayerModel> models;
    for (int s = 0; s < kSeats; ++s) {
        seats.push_back(&NewGameObject("Seat" + std::to_string(s + 1)));
        models.emplace_back(table->listCardString);
    }
    GameObject& community = NewGameObject("Community");

    // Dealt as at the table: one card per seat per pass, two passes, always from the top.
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = 0; s < kSeats; ++s) {
            GameObject& card = *deck.GetChild(0);
            card.SetParent(seats[s]);
            seatCards[s].push_back(card.GetComponent<CardView>());
            models[s].AddValue(card.name);
        }
    }
    for (int c = 0; c < 5; ++c) {
        GameObject& card = *deck.GetChild(0);
        card.SetParent(&community);
        table->listCardView.push_back(card.GetComponent<CardView>());
        table->listCardString.push_back(card.name);
    }

    std::printf("Bài chung: %s\n", Labels(table->listCardString).c_str());
    for (int s = 0; s < kSeats; ++s) {
        models[s].UpdateCard();
        std::printf("Ghế %d: %s  %s (điểm %d)\n", s + 1, Labels(models[s].l).c_str(),
                    std::string(kCategoryNames[models[s].id]).c_str(), models[s].point);
    }

    int best = 0;
    for (int s = 0; s < kSeats; ++s) {
        if (models[s].LonHon(models[best])) best = s;
    }
    std::string winners;
    for (int s = 0; s < kSeats; ++s) {
        if (models[s].BangNhau(models[best])) winners += (winners.empty() ? "Ghế " : ", Ghế ") + std::to_string(s + 1);
    }
    std::printf("Thắng: %s\n", winners.c_str());

    std::printf("Bộ bài còn %d lá", deck.ChildCount());
    table->LayDeckOnLayerBai();
    for (auto& cards : seatCards) {
        for (Ref<CardView>& card : cards)
            card->Reset(&deck);
    }
    table->GatherDeck();
    std::printf("; gom lại và xào: %d lá.\n", deck.ChildCount());
    Platform().random = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = ParseArgs(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: poker-sim --deal [--seed N]\n");
        return 2;
    }
    SystemRandom random = options->seed ? SystemRandom(*options->seed) : SystemRandom();
    std::printf("Ván chia thử (--seed %llu)\n", static_cast<unsigned long long>(random.Seed()));
    PlayOneDeal(random);
    return 0;
}
