#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cards/CardCode.h"
#include "cards/PlayerModel.h"
#include "platform/engine/Headless.h"
#include "platform/services/Platform.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "scene/DealDemo.h"
#include "table/TableController.h"

// Headless entry point. Until the table lands, `--deal` plays one deal of six seats in the terminal.
namespace {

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
    Ref<DealDemo> demo;
    headless.engine().LoadScene([&] {
        BuildDealDemo();
        demo = FindObjectOfType<DealDemo>();
    });
    TableController& table = *demo->table;

    std::printf("Bài chung: %s\n", Labels(table.listCardString).c_str());
    for (int s = 0; s < DealDemo::kSeats; ++s) {
        const PlayerModel& hand = demo->Hands()[s];
        std::printf("Ghế %d: %s  %s (điểm %d)\n", s + 1, Labels(hand.l).c_str(),
                    std::string(kCategoryNames[hand.id]).c_str(), hand.point);
    }
    std::string winners;
    for (int s : demo->Winners())
        winners += (winners.empty() ? "Ghế " : ", Ghế ") + std::to_string(s + 1);
    std::printf("Thắng: %s\n", winners.c_str());

    std::printf("Bộ bài còn %d lá", table.deck->ChildCount());
    demo->Gather();
    std::printf("; gom lại và xào: %d lá.\n", table.deck->ChildCount());
    Platform().random = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    auto logToStderr = AddLogSink(std::make_shared<StderrLogSink>());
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
