// The engine's frame with the whole game loaded: six seats, hands dealt one after another, the
// human following on the betting panel. One iteration is one 1/60 s frame; the deal and the human's
// taps happen outside the timing, the frames of every stage of a hand inside it.
#include <benchmark/benchmark.h>

#include "money_view/BettingScreen.h"
#include "money_view/InGameScreen.h"
#include "platform/engine/Headless.h"
#include "platform/services/MemoryStore.h"
#include "platform/services/Platform.h"
#include "platform/ui/PanelManager.h"
#include "platform/util/Random.h"
#include "scene/TableScene.h"
#include "services/StoreKeys.h"
#include "shell/UIController.h"
#include "table/TableController.h"

namespace {

void BM_FrameOfASixSeatHand(benchmark::State& state) {
    MemoryStore store;
    SystemRandom random(1);
    Platform() = PlatformServices{.store = &store, .random = &random};
    StoreKeys::NumberPlayer.Set(6);
    {
        Headless headless;
        headless.engine().LoadScene(BuildTableScene);
        UIController& ui = *UIController::instance;
        ui.OnClickStart();
        ui.OnClickStartMenuAndNewGame(1);
        headless.RunFrames(2);
        for (auto _ : state) {
            headless.RunFrames(1);
            BettingScreen& panel = *BettingScreen::instance;
            const bool asked = PanelManager::instance->IsShowing("BettingScreenPanel") && panel.btnTheo->Pressable();
            const bool between = ui.btnReplay->gameObject().activeSelf();
            if (!asked && !between) continue;
            state.PauseTiming();
            if (asked) panel.Follow();
            // Keep the human seated: a broke player is topped up rather than sent through the offers.
            TableController& table = *TableController::instance;
            if (between && table.Human().money < 1000) table.Human().money = 10000;
            if (between) InGameScreen::instance->ChiaBai();
            state.ResumeTiming();
        }
        state.counters["hands"] = TableController::instance->gameCount;
    }
    Platform() = PlatformServices{};
}
BENCHMARK(BM_FrameOfASixSeatHand);

} // namespace
