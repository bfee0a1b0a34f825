#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <unistd.h>

#include "app/CommandLine.h"
#include "app/sim/Autoplay.h"
#include "cards/PlayerModel.h"
#include "money_view/Money.h"
#include "platform/desktop/CurlHttp.h"
#include "platform/desktop/DataDir.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/SqliteHandStore.h"
#include "platform/desktop/SqliteStore.h"
#include "platform/engine/Headless.h"
#include "platform/services/Platform.h"
#include "platform/util/FlagRefusal.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "scene/TableScene.h"
#include "services/ServicesSettings.h"
#include "services/StoreKeys.h"
#include "shell/Statistics.h"
#include "table/GameSpeed.h"

// poker-sim: the real table scene on the headless backend, played hand after hand by a simulated
// human, with a summary of what happened.
namespace {

struct Options {
    int hands = 100;
    int players = 6;
    int betLevel = 0;
    int speed = 1;
    Policy policy = Policy::Follow;
    // Unset, SystemRandom is built without a seed; main prints the one in use either way.
    std::optional<std::uint64_t> seed;
    int framesPerSecond = Headless::kFramesPerSecond;
    // Empty means that no rows are written.
    std::string csv;
    bool online = false;
    bool check = false;
    bool everyFrame = false;
    DesktopServicesSettings services;
};

// The options of the command line, or nullopt with `refusal` saying which flag was refused and why.
std::optional<Options> ParseArgs(int argc, char** argv, std::string& refusal) {
    Options options;
    // The simulation plays every out-of-money path, the video's too, so it always has its ads; nobody
    // is there to close one: each closes itself after a second of real time.
    options.services.adSimulator = true;
    options.services.ads.autoCloseSeconds = 1.0f;
    // Seconds per frame, as a decimal: 0.1 is ten frames a second.
    const auto step = [&options](std::string_view value) -> const char* {
        double seconds = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (error != std::errc{} || end != value.data() + value.size() || !(seconds >= 0.001 && seconds <= 1))
            return "not a number of seconds from 0.001 to 1";
        options.framesPerSecond = static_cast<int>(1 / seconds + 0.5);
        return nullptr;
    };
    static_assert(kSpeeds == std::array{1, 2, 4}, "--speed names the speeds the player can choose");
    CommandLine flags;
    flags.Switch("--online", options.online)
        .Switch("--check", options.check)
        .Switch("--every-frame", options.everyFrame)
        .Value("--hands", WholeNumber(options.hands, 1, std::numeric_limits<int>::max()))
        .Value("--players", WholeNumber(options.players, 2, 6))
        .Value("--bet-level", WholeNumber(options.betLevel, 0, 5))
        .Value("--speed", OneOf(options.speed, {{"1", 1}, {"2", 2}, {"4", 4}})) // kSpeeds
        .Value("--policy", OneOf(options.policy, {{"follow", Policy::Follow},
                                                  {"random", Policy::Random},
                                                  {"fold", Policy::Fold},
                                                  {"raise", Policy::Raise}}))
        .Value("--seed", Seed(options.seed))
        .Value("--step", step)
        .Value("--csv", FileName(options.csv))
        .Value("--data-dir", DataDir());
    if (auto refused = flags.Read(argc, argv, options.services)) {
        refusal = *refused;
        return std::nullopt;
    }
    return options;
}

// One line that redraws itself, on a terminal only.
class Progress {
public:
    explicit Progress(int total) : total_(total), shown_(isatty(STDERR_FILENO) && total >= 200) {}
    void Update(int done) {
        // Redraws only when the bar gains one of its 50 marks. With 200 hands that is every
        // fourth: hand 3 gives 150 / 200 = 0, hand 4 gives 1. Starting `last_` at -1 lets the
        // first hand draw the empty bar.
        if (!shown_ || done * 50 / total_ == last_) return;
        last_ = done * 50 / total_;
        std::fprintf(stderr, "\r[%-50s] %d/%d", std::string(static_cast<std::size_t>(last_), '#').c_str(), done,
                     total_);
        if (done == total_) std::fprintf(stderr, "\n");
    }

private:
    int total_;
    bool shown_;
    int last_ = -1;
};

// `text` padded with spaces to `width` characters (not bytes: the hand names are Vietnamese).
std::string Padded(const std::string& text, int width) {
    // Text wider than `width` stays whole; without the max, a negative difference would become a
    // huge size_t.
    return text + std::string(static_cast<std::size_t>(std::max(0, width - CharacterCount(text))), ' ');
}

void PrintSummary(const RunTotals& totals, double simulatedSeconds, double wallSeconds) {
    std::printf("hands played      %d\n", totals.hands);
    std::printf("simulated time    %.0f s\n", simulatedSeconds);
    std::printf("wall time         %.2f s\n", wallSeconds);
    std::printf("hands per second  %.0f\n", wallSeconds > 0 ? totals.hands / wallSeconds : 0.0);
    std::printf("human balance     start %lld, low %lld, high %lld, end %lld\n",
                static_cast<long long>(totals.startBalance), static_cast<long long>(totals.lowBalance),
                static_cast<long long>(totals.highBalance), static_cast<long long>(totals.endBalance));
    std::printf("bot replacements  %d\n", totals.botReplacements);
    std::printf("won by folds      %d\n", totals.foldWins);
    std::printf("hands left        %d\n", totals.handsLeft);
    // The index is the winning category of the hand records, so it picks the name as well.
    // Categories that won nothing are left out.
    for (std::size_t category = 0; category < totals.showdownsByCategory.size(); ++category)
        if (totals.showdownsByCategory[category] > 0)
            std::printf("showdown won by   %s %d\n", Padded(std::string(kCategoryNames[category]), 16).c_str(),
                        totals.showdownsByCategory[category]);
    for (const auto& [path, count] : totals.outOfMoney)
        std::printf("out of money      %s %d\n", Padded(path, 24).c_str(), count);
}

// The player's statistics as "Thống kê" counts them, over every hand kept in the data directory
// since their last reset, in plain numbers.
void PrintStatistics(HandStore& hands) {
    std::vector<KeptHand> kept;
    for (const HandStore::Hand& hand : hands.Since(StoreKeys::StatsFrom.Get()))
        if (std::optional<KeptHand> record = KeptHandFromText(hand.record)) kept.push_back(std::move(*record));
    const Statistics all = StatisticsOf(kept)[kAllLevels];
    std::printf(
        "statistics        played %d won %d showdown %d vpip %d pfr %d biggest-pot %lld best-hand %d net %lld\n",
        all.played, all.won, all.wonAtShowdown, all.voluntary, all.raisedPreflop,
        static_cast<long long>(all.biggestPot), all.bestHand, static_cast<long long>(all.net));
}

} // namespace

int main(int argc, char** argv) {
    std::string refusal;
    const std::optional<Options> options = ParseArgs(argc, argv, refusal);
    if (!options) {
        std::fprintf(stderr, "poker-sim: %s\n", refusal.c_str());
        std::fprintf(stderr,
                     "usage: poker-sim [--hands N] [--players 2..6] [--bet-level 0..5]\n"
                     "                 [--policy follow|random|fold|raise] [--seed N] [--step SECONDS]\n"
                     "                 [--speed 1|2|4] [--data-dir DIR] [--csv FILE] [--online] [--check]\n"
                     "                 [--every-frame] [services flags: see platform/desktop/DesktopServices.h\n"
                     "                 and services/ServicesSettings.h]\n");
        return 2;
    }
    // Warnings and errors go to stderr; the rest of the debug log (one line per hand among others)
    // only when asked for.
    auto toStderr =
        AddLogSink(std::make_shared<StderrLogSink>(std::getenv("POKER_SIM_LOG") ? LogLevel::Info : LogLevel::Warning));

    // The simulation keeps its own balance, beside the player's: it never plays away the real one.
    std::optional<std::filesystem::path> dataDir = PrepareDataDir({argv, static_cast<std::size_t>(argc)}, std::getenv);
    if (dataDir) {
        *dataDir /= "sim";
        if (!EnsureDataDir(*dataDir)) dataDir.reset();
    }
    std::unique_ptr<KeyValueStore> store = OpenDeviceStore(dataDir, Durability::Relaxed);
    std::unique_ptr<HandStore> hands = OpenHandStore(dataDir, Durability::Relaxed);
    CurlHttp http;
    http.SetOffline(!options->online);
    SystemRandom random = options->seed ? SystemRandom(*options->seed) : SystemRandom();
    std::printf("poker-sim --seed %llu\n", static_cast<unsigned long long>(random.Seed()));

    PlatformServices& services = Platform();
    services.store = store.get();
    services.hands = hands.get();
    services.http = &http;
    services.random = &random;
    DesktopServicesSettings servicesSettings = options->services;
    servicesSettings.dataDir = dataDir;
    if (!options->online) servicesSettings.headlessReachability = NetworkReachability::NotReachable;
    DesktopServices desktop(servicesSettings);
    desktop.Install();
    // The options screen starts from these, as the game's own start-up does.
    StoreKeys::NumberPlayer.Set(options->players);
    StoreKeys::CurrentBet.Set(options->betLevel);
    StoreKeys::Speed.Set(options->speed);

    std::ofstream csv;
    if (!options->csv.empty()) {
        csv.open(options->csv);
        if (!csv) {
            std::fprintf(stderr, "poker-sim: %s cannot be written\n", options->csv.c_str());
            return 1;
        }
        csv << "hand,balance,pot,winners,category,human_won,left\n";
    }

    int status = 0;
    {
        Headless headless(options->framesPerSecond);
        // Nobody watches a simulation: animations land without being stepped, unless every frame
        // is to run as the window would run it.
        headless.engine().SetWatched(options->everyFrame);
        headless.engine().LoadScene(BuildTableScene);
        Autoplay autoplay(headless, options->policy, random.Seed(), options->everyFrame);
        Progress progress(options->hands);
        const auto start = std::chrono::steady_clock::now();
        const bool finished = autoplay.Play(options->hands, options->check, [&](const HandRecord& hand) {
            progress.Update(hand.hand);
            if (csv.is_open())
                csv << hand.hand << ',' << hand.balance << ',' << hand.pot << ',' << hand.winners << ','
                    << (hand.left ? "" : std::to_string(hand.winningCategory)) << ',' << (hand.humanWon ? 1 : 0) << ','
                    << (hand.left ? 1 : 0) << '\n';
        });
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double simulated = static_cast<double>(headless.engine().clock().now.count()) / 1e6;
        if (!finished) {
            std::fprintf(stderr, "poker-sim: stopped after %d hands: %s\n", autoplay.totals().hands,
                         autoplay.failure().c_str());
            status = 1;
        }
        if (csv.is_open() && !csv.flush()) {
            std::fprintf(stderr, "poker-sim: the rows could not be written to %s\n", options->csv.c_str());
            status = 1;
        }
        PrintSummary(autoplay.totals(), simulated, wall);
        PrintStatistics(*hands);
    }
    Platform() = PlatformServices{};
    return status;
}
