#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include <SDL.h>
#include <emscripten.h>

#include "app/CommandLine.h"
#include "app/window/StateFile.h"
#include "money_view/InGameScreen.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/SqliteHandStore.h"
#include "platform/desktop/SqliteStore.h"
#include "platform/engine/Engine.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlBrowserLoop.h"
#include "platform/sdl/SdlPictureDecoder.h"
#include "platform/services/Platform.h"
#include "platform/ui/Ui.h"
#include "platform/util/FlagRefusal.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "platform/web/ConsoleLogSink.h"
#include "platform/web/FetchHttp.h"
#include "scene/FadingEffect.h"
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

namespace {
std::string PathOf(const GameObject& object) {
    std::string path = object.name;
    for (const GameObject* up = object.parent(); up; up = up->parent())
        path = up->name + "/" + path;
    return path;
}

void CollectActive(GameObject& object, std::vector<GameObject*>& into) {
    if (!object.activeSelf()) return;
    into.push_back(&object);
    for (int i = 0; i < object.ChildCount(); ++i)
        CollectActive(*object.GetChild(i), into);
}

// A screen's backdrop: an opaque plain box over the whole logical screen, which hides what lies under it.
bool IsBackdrop(SdlRenderer& painter, const GameObject& object, ScreenSize screen) {
    const Image* image = object.GetComponent<Image>();
    if (!image || !image->enabled) return false;
    const Sprite& sprite = image->sprite;
    if (!sprite.name.empty() || sprite.picture) return false;
    if (static_cast<const Color&>(image->color).a < 0.99f) return false;
    const SDL_FRect box = painter.TapArea(object, *image);
    return box.x <= 0 && box.y <= 0 && box.x + box.w >= static_cast<float>(screen.width) &&
           box.y + box.h >= static_cast<float>(screen.height);
}
} // namespace

// For a test driving the page: the texts shown and the controls a tap could reach in the last frame,
// each text's drawn size and each control's tap area in the logical screen's pixels, with its size,
// and the control a press now held began on.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PokerLayout() {
    static std::string layout;
    nlohmann::json out;
    if (game && game->backend && Engine::Exists()) {
        SdlBackend& backend = *game->backend;
        SdlRenderer& painter = backend.painter();
        const ScreenSize screen = backend.LogicalSize();
        out["screen"] = {screen.width, screen.height};
        out["pressed"] = backend.Pressed() ? PathOf(*backend.Pressed()) : "";
        std::vector<GameObject*> drawn;
        for (GameObject* root : Engine::Instance().Roots())
            CollectActive(*root, drawn);
        std::size_t first = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (IsBackdrop(painter, *drawn[i], screen)) first = i;
        nlohmann::json& texts = out["texts"] = nlohmann::json::array();
        nlohmann::json& controls = out["controls"] = nlohmann::json::array();
        for (std::size_t i = first; i < drawn.size(); ++i) {
            GameObject& object = *drawn[i];
            Text* text = object.GetComponent<Text>();
            const std::string line = text ? static_cast<const std::string&>(text->text) : std::string();
            if (text && text->enabled && !line.empty() && static_cast<const Color&>(text->color).a >= 0.05f &&
                object.worldScale().y >= 0.05f && !object.GetComponent<FadingEffect>())
                texts.push_back({{"path", PathOf(object)}, {"text", line}, {"size", painter.DrawnTextSize(*text)}});
            const Image* image = object.GetComponent<Image>();
            const Button* button = object.GetComponent<Button>();
            const Slider* slider = object.GetComponent<Slider>();
            if (!image || !image->enabled || !((button && button->Pressable()) || (slider && slider->Draggable())))
                continue;
            const SDL_FRect box = painter.TapArea(object, *image);
            // Reachable: a tap at its middle lands on it, not on a panel over it.
            const SdlRenderer::Hit hit = painter.ControlAt(Engine::Instance(), box.x + box.w / 2, box.y + box.h / 2);
            if (button ? hit.button.get() != button : hit.slider.get() != slider) continue;
            controls.push_back({{"path", PathOf(object)}, {"box", {box.x, box.y, box.w, box.h}}});
        }
    }
    layout = out.dump();
    return layout.c_str();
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
