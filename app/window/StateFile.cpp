#include "app/window/StateFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "money_view/BettingScreen.h"
#include "platform/desktop/DesktopScreens.h"
#include "platform/engine/Engine.h"
#include "platform/services/Audio.h"
#include "platform/services/Platform.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/PanelManager.h"
#include "platform/ui/Ui.h"
#include "platform/util/Log.h"
#include "scene/PanelNames.h"
#include "services/StoreKeys.h"
#include "shell/UIController.h"
#include "table/TableController.h"

namespace {

// What a text shows: nothing while it is hidden.
std::string Shown(const Ref<Text>& text) {
    return text && text->gameObject().activeInHierarchy() ? text->text : std::string{};
}

} // namespace

std::string StateFile::Describe() {
    nlohmann::json state;
    nlohmann::json& panels = state["panels"] = nlohmann::json::array();
    if (const PanelManager* manager = PanelManager::instance)
        for (std::string_view name : kPanels)
            if (manager->IsShowing(name)) panels.push_back(name);
    Money money = 0, reserve = 0;
    if (const TableController* table = TableController::instance) {
        if (table->initPlayerViews[0]) money = table->Human().Stack();
        reserve = table->money_Total;
        state["hand"] = table->countVan;
        state["games"] = table->gameCount;
        state["result"] = Shown(table->resultLine);
        state["humanHand"] = Shown(table->humanHand);
        // What each seat in play has put in this hand, the human's first.
        nlohmann::json& bets = state["bets"] = nlohmann::json::array();
        for (const Ref<PlayerView>& seat : table->playerViews)
            if (seat) bets.push_back(seat->betting);
    }
    // The screens the services put over the game (an ad, the sign-in dialog, the leaderboard).
    nlohmann::json& over = state["screens"] = nlohmann::json::array();
    if (Engine::Exists())
        for (GameObject* root : Engine::Instance().Roots())
            if (root->activeSelf() && root->GetComponent<DesktopScreen>() && root->GetComponent<Image>())
                over.push_back(root->name);
    // The leaderboard screen's lines, the newest screen's while it shows.
    nlohmann::json& board = state["leaderboard"] = nlohmann::json::array();
    if (Engine::Exists())
        for (GameObject* root : Engine::Instance().Roots())
            if (DesktopScreen* screen = root->GetComponent<DesktopScreen>();
                screen && root->activeSelf() && root->name == "LeaderboardScreen") {
                board = nlohmann::json::array();
                for (int i = 0; Text* line = ScreenLine(*screen, i); ++i)
                    board.push_back(line->text);
            }
    state["money"] = money;
    state["reserve"] = reserve;
    state["balance"] = money + reserve;
    // As the game reads it back: truncated toward zero. A value no game writes stays out.
    const float stored = StoreKeys::MoneyPlayer.Get();
    state["stored"] = std::isfinite(stored) && std::abs(stored) < 1e18f ? nlohmann::json(static_cast<Money>(stored))
                                                                        : nlohmann::json(nullptr);
    const UIController* screens = UIController::instance;
    // Up means a tap could reach it, not merely active: the start screen lies over it at first.
    // The walk over the scene is spared while the button is away, as it is all through a hand.
    state["dealButton"] = screens && screens->btnReplay && screens->btnReplay->Pressable() &&
                          ShortcutTarget(Key::Enter) == screens->btnReplay.get();
    state["bettingPanel"] = PanelManager::instance && PanelManager::instance->IsShowing("BettingScreenPanel");
    // The hand history's lines as it shows them, its columns between " | ".
    nlohmann::json& history = state["history"] = nlohmann::json::array();
    if (screens && screens->historyPanel && screens->historyPanel->activeSelf())
        for (const UIController::HistoryLineView& view : screens->historyLines) {
            const std::array<Ref<Text>, 4>& columns = view.columns;
            if (!columns[0] || !columns[0]->gameObject().activeInHierarchy()) continue;
            std::string line;
            for (const Ref<Text>& column : columns)
                line += (line.empty() ? "" : " | ") + (column ? column->text : std::string{});
            history.push_back(line);
        }
    const BettingScreen* betting = BettingScreen::instance;
    state["slider"] = state["bettingPanel"] && betting && betting->sliderView
                          ? nlohmann::json(betting->sliderView->value())
                          : nlohmann::json(nullptr);
    state["muted"] = Platform().audio && Platform().audio->IsMuted();
    return state.dump();
}

bool StateFile::CanReplace(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
    return type == std::filesystem::file_type::regular || type == std::filesystem::file_type::not_found;
}

namespace {

// Writes `text` to a new file beside `path` and renames it over `path`; the error, if any.
std::error_code ReplaceWith(const std::filesystem::path& path, const std::string& text) {
    // A name of its own, made fresh: whatever another program left at a fixed one is never opened.
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return {errno, std::generic_category()};
    std::error_code error;
    for (std::size_t done = 0; done < text.size() && !error;) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno != EINTR) error = {errno, std::generic_category()};
        if (wrote > 0) done += static_cast<std::size_t>(wrote);
    }
    if (::close(fd) != 0 && !error) error = {errno, std::generic_category()};
    // Looked at again just before: something else may have taken the place since the run began.
    if (!error && !StateFile::CanReplace(path)) error = std::make_error_code(std::errc::file_exists);
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = {errno, std::generic_category()};
    if (error) ::unlink(temporary.c_str());
    return error;
}

} // namespace

void StateFile::Update() {
    std::string state = Describe();
    if (state == written_) return;
    if (const std::error_code error = ReplaceWith(path_, state + '\n')) {
        if (!warned_) LogWarning("poker: the state file " + path_.string() + " was not written: " + error.message());
        warned_ = true;
        failed_ = true;
        return;
    }
    warned_ = false;
    written_ = std::move(state);
}
