#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <SDL.h>

#include "app/CommandLine.h"
#include "app/window/StateFile.h"
#include "money_view/InGameScreen.h"
#include "platform/desktop/CurlHttp.h"
#include "platform/desktop/DataDir.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/SqliteHandStore.h"
#include "platform/desktop/SqliteStore.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlPictureDecoder.h"
#include "platform/services/Platform.h"
#include "platform/util/FlagRefusal.h"
#include "platform/util/Log.h"
#include "platform/util/Random.h"
#include "scene/TableScene.h"
#include "services/ServicesSettings.h"
#include "shell/UIController.h"
#include "table/TableController.h"

// The game in a window.
namespace {

// The directory given with --data-dir has no field here, since main hands argv to PrepareDataDir
// on its own. An empty screenshot or stateFile means the flag was not given; ParseArgs refuses an
// empty value for either.
struct Options {
    std::optional<std::uint64_t> seed;
    bool offline = false;
    int frames = 0; // 0: until the player closes the window
    std::string screenshot;
    std::string stateFile;
    RendererRequest renderer = RendererRequest::Auto;
    DesktopServicesSettings services;
};

// The options of the command line, or nullopt with `refusal` saying which flag was refused and why.
std::optional<Options> ParseArgs(int argc, char** argv, std::string& refusal) {
    Options options;
    CommandLine flags;
    flags.Switch("--offline", options.offline)
        .Value("--data-dir", DataDir())
        .Value("--seed", Seed(options.seed))
        .Value("--frames", WholeNumber(options.frames, 1, std::numeric_limits<int>::max()))
        .Value("--renderer", OneOf(options.renderer, {{"auto", RendererRequest::Auto},
                                                      {"gpu", RendererRequest::Gpu},
                                                      {"software", RendererRequest::Software}}))
        .Value("--state-file", FileName(options.stateFile))
        .Value("--screenshot", FileName(options.screenshot));
    if (auto refused = flags.Read(argc, argv, options.services)) {
        refusal = *refused;
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    std::string refusal;
    const std::optional<Options> options = ParseArgs(argc, argv, refusal);
    if (!options) {
        std::fprintf(stderr, "poker: %s\n", refusal.c_str());
        std::fprintf(
            stderr, "usage: poker [--data-dir DIR] [--seed N] [--offline] [--renderer auto|gpu|software] [--frames N]\n"
                    "             [--screenshot FILE.bmp] [--state-file FILE] [services flags: see "
                    "platform/desktop/DesktopServices.h\n"
                    "             and services/ServicesSettings.h]\n");
        return 2;
    }
    if (!options->stateFile.empty() && !StateFile::CanReplace(options->stateFile)) {
        std::fprintf(stderr, "poker: --state-file %s is not a regular file; refused\n", options->stateFile.c_str());
        return 2;
    }
    const SdlVideo video(std::getenv);
    if (const std::optional<std::string>& why = video.noDisplayReason()) {
        std::fprintf(stderr,
                     "poker: no display found (%s); the game needs a window. For a headless run try "
                     "poker-sim (make play-sim).\n",
                     why->c_str());
        return 1;
    }
    // The player's terminal hears only of what went wrong; poker.log keeps the whole story.
    auto toStderr = AddLogSink(std::make_shared<StderrLogSink>(LogLevel::Warning));
    const auto dataDir = PrepareDataDir({argv, static_cast<std::size_t>(argc)}, std::getenv);
    std::shared_ptr<void> toFile;
    if (dataDir) {
        // One run per file, the previous one kept beside it, so the log never grows without bound.
        const std::filesystem::path logPath = *dataDir / "poker.log";
        std::error_code ignored;
        std::filesystem::rename(logPath, logPath.string() + ".1", ignored);
        auto file = std::make_shared<FileLogSink>(logPath.string());
        if (file->IsOpen())
            toFile = AddLogSink(file);
        else
            LogWarning("poker: " + logPath.string() + " did not open; this run keeps no log");
    }

    // The services outlive the backend, whose engine may still reach them while the scene is destroyed.
    std::unique_ptr<KeyValueStore> store = OpenDeviceStore(dataDir);
    std::unique_ptr<HandStore> hands = OpenHandStore(dataDir);
    CurlHttp http;
    http.SetOffline(options->offline);
    SdlPictureDecoder pictures;
    SystemRandom random = options->seed ? SystemRandom(*options->seed) : SystemRandom();
    Log("poker: seed " + std::to_string(random.Seed()));
    SdlAudio audio;

    WindowSettings settings;
    settings.drawLayers = TableDrawLayers();
    settings.reachability = options->offline ? NetworkReachability::NotReachable : NetworkReachability::ViaLocalArea;
    settings.renderer = options->renderer;
    // Declared before the window, whose engine still reaches the services while it is destroyed.
    DesktopServicesSettings servicesSettings = options->services;
    servicesSettings.dataDir = dataDir;
    // The board lists the table money the game reports, as the game shows it.
    servicesSettings.games.scoreText = [](std::int64_t score) {
        return "$ " + InGameScreen::ShortCutMoney(score, false);
    };
    servicesSettings.ranking.server = ServicesSettings::Current().leaderboardServer;
    servicesSettings.ranking.board = ServicesSettings::Current().leaderboardId;
    DesktopServices desktop(servicesSettings);
    int status = 0;
    {
        SdlBackend backend(std::move(settings));
        if (!backend.IsOpen()) {
            status = 1;
        } else {
            PlatformServices& services = Platform();
            services.store = store.get();
            services.hands = hands.get();
            services.http = &http;
            services.pictures = &pictures;
            services.audio = &audio;
            services.device = &backend.device();
            services.random = &random;
            desktop.Install();
            backend.SetScreenshot(options->screenshot);
            // Decoding a downloaded picture would otherwise hold up the frame it lands in.
            backend.engine().SetBackgroundThreaded(true);
            audio.CloseWhileSilent(backend.engine().mainThread(), backend.engine().background());
            backend.engine().LoadScene(BuildTableScene);
            backend.SetScreenChangedHandler([] {
                if (UIController::instance) UIController::instance->ApplyCameraRule();
            });
            if (options->stateFile.empty()) {
                backend.Run(options->frames);
            } else {
                StateFile state(options->stateFile);
                // After every frame, so a change a frame makes reaches the file before the window sleeps.
                backend.Run(options->frames, [&state] { state.Update(); });
                if (state.Failed()) status = 1; // the warning said which write and why
            }
            // Closing the window mid-hand leaves the table as going home does: the hand is folded and
            // what nobody matched is back in the balance before the store closes.
            if (TableController::instance) TableController::instance->Stop();
        }
    }
    Platform() = PlatformServices{};
    Log("poker: closed");
    return status;
}
