#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <SDL.h>
#include <emscripten.h>

#include "app/CommandLine.h"
#include "app/window/StateFile.h"
#include "money_view/InGameScreen.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/SqliteHandStore.h"
#include "platform/desktop/SqliteStore.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlBrowserLoop.h"
#include "platform/sdl/SdlPictureDecoder.h"
#include "platform/services/Platform.h"
#include "platform/util/FlagRefusal.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "platform/web/ConsoleLogSink.h"
#include "platform/web/FetchHttp.h"
#include "scene/TableScene.h"
#include "services/ServicesSettings.h"
#include "shell/UIController.h"
#include "table/TableController.h"

// The game in a web page. The page passes its address's query as flags (?seed=3&offline becomes
// --seed 3 --offline): the window's --seed, --offline and --renderer, and the services' flags.
// The data directory is /data, which the page keeps in the browser (platform/web/storage.js).
namespace {

constexpr const char* kDataDir = "/data";

struct Options {
    std::optional<std::uint64_t> seed;
    bool offline = false;
    RendererRequest renderer = RendererRequest::Software;
    DesktopServicesSettings services;
};

// The options of the page's flags, or nullopt with `refusal` saying which flag was refused and why.
std::optional<Options> ParseArgs(int argc, char** argv, std::string& refusal) {
    Options options;
    CommandLine flags;
    flags.Switch("--offline", options.offline)
        .Value("--seed", Seed(options.seed))
        .Value("--renderer",
               OneOf(options.renderer, {{"gpu", RendererRequest::Gpu}, {"software", RendererRequest::Software}}));
    if (auto refused = flags.Read(argc, argv, options.services)) {
        refusal = *refused;
        return std::nullopt;
    }
    return options;
}

// Everything the page runs, made once and kept until the game quits; in the order the window's
// main declares them, so the services outlive the window whose engine still reaches them.
struct Game {
    std::shared_ptr<void> toConsole = AddLogSink(std::make_shared<ConsoleLogSink>());
    std::unique_ptr<KeyValueStore> store = OpenDeviceStore(std::filesystem::path(kDataDir));
    std::unique_ptr<HandStore> hands = OpenHandStore(std::filesystem::path(kDataDir));
    FetchHttp http;
    SdlPictureDecoder pictures;
    SystemRandom random;
    SdlAudio audio;
    DesktopServices desktop;
    std::unique_ptr<SdlBackend> backend;

    Game(const Options& options, WindowSettings settings)
        : random(options.seed ? SystemRandom(*options.seed) : SystemRandom()), desktop(WithDataDir(options.services)),
          backend(std::make_unique<SdlBackend>(std::move(settings))) {}

    static DesktopServicesSettings WithDataDir(DesktopServicesSettings settings) {
        settings.dataDir = kDataDir;
        settings.ranking.server = ServicesSettings::Current().leaderboardServer;
        settings.ranking.board = ServicesSettings::Current().leaderboardId;
        // The board lists the table money the game reports, as the game shows it.
        settings.games.scoreText = [](std::int64_t score) { return "$ " + InGameScreen::ShortCutMoney(score, false); };
        return settings;
    }
};

Game* game = nullptr;

// Closes the installed app's window once the game has quit (only there is quitting offered).
// clang-format off
EM_JS(void, CloseWindow, (), { Module.page.closeWindow(); });
// clang-format on

void Quit() {
    delete game;
    game = nullptr;
    Platform() = PlatformServices{};
    Log("poker: closed");
    CloseWindow();
}

} // namespace

// For the page: the Back key, pressed by the browser's own Back (its history).
extern "C" EMSCRIPTEN_KEEPALIVE void PokerBack() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_AC_BACK;
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    event.key.state = SDL_PRESSED;
    SDL_PushEvent(&event);
}

// For the page as it goes (a reload, a closed tab): a hand under way is left as going home leaves
// it, folded, what nobody matched given back and the balance saved; the page then writes it out.
extern "C" EMSCRIPTEN_KEEPALIVE void PokerLeave() {
    const TableController* table = TableController::instance;
    if (!game || !table || table->seating() != TableController::Seating::InHand) return;
    if (UIController::instance) UIController::instance->OnClickStartMenuAndNewGame(0);
}

// For a test driving the page: the scene's state, as the window's --state-file writes it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PokerState() {
    static std::string state;
    state = game ? StateFile::Describe() : "{}";
    return state.c_str();
}

int main(int argc, char** argv) {
    std::string refusal;
    const std::optional<Options> options = ParseArgs(argc, argv, refusal);
    if (!options) {
        std::fprintf(stderr, "poker: the page's address has a flag the game does not take: %s\n", refusal.c_str());
        return 2;
    }
    // The browser has its own audio; there is no sound card to look for.
    setenv("SDL_AUDIODRIVER", "emscripten", 0);

    WindowSettings settings;
    settings.drawLayers = TableDrawLayers();
    settings.reachability = options->offline ? NetworkReachability::NotReachable : NetworkReachability::ViaLocalArea;
    settings.renderer = options->renderer;
    settings.pixelScreen = true;
    game = new Game(*options, std::move(settings));
    game->http.SetOffline(options->offline);
    Log("poker: seed " + std::to_string(game->random.Seed()));
    SdlBackend& backend = *game->backend;
    if (!backend.IsOpen()) return 1;

    PlatformServices& services = Platform();
    services.store = game->store.get();
    services.hands = game->hands.get();
    services.http = &game->http;
    services.pictures = &game->pictures;
    services.audio = &game->audio;
    services.device = &backend.device();
    services.random = &game->random;
    game->desktop.Install();
    game->audio.CloseWhileSilent(backend.engine().mainThread(), backend.engine().background());
    backend.engine().LoadScene(BuildTableScene);
    backend.SetScreenChangedHandler([] {
        if (UIController::instance) UIController::instance->ApplyCameraRule();
    });
    RunInBrowser(backend, Quit);
    return 0;
}
