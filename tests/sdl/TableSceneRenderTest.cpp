#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <SDL_image.h>

#include "money_view/BettingScreen.h"
#include "money_view/InGameScreen.h"
#include "platform/services/MemoryHandStore.h"
#include "platform/services/MemoryStore.h"
#include "platform/services/Platform.h"
#include "platform/ui/Input.h"
#include "platform/ui/PanelManager.h"
#include "platform/util/Random.h"
#include "scene/TableScene.h"
#include "shell/UIController.h"
#include "table/TableController.h"
#include "tests/sdl/WindowFixture.h"
#include "tests/support/FakeAudio.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/KeptHands.h"

namespace {

// The real table scene in a window on the dummy driver: the player joins, deals, and the frame shows
// the hand as the scene lays it out.
class TableSceneRender : public WindowFixture {
protected:
    void SetUp() override {
        SdlBackend& window = Window(TableDrawLayers());
        Platform() = PlatformServices{.store = &store,
                                      .hands = &hands,
                                      .http = &http,
                                      .audio = &audio,
                                      .device = &window.device(),
                                      .random = &random};
        window.engine().LoadScene(BuildTableScene);
    }
    void TearDown() override {
        backend_.reset();
        Platform() = PlatformServices{};
    }

    void Join() {
        UIController::instance->OnClickStart();
        UIController::instance->OnClickStartMenuAndNewGame(1);
        RunFor(1);
    }
    static bool BettingPanelShows() { return PanelManager::instance->IsShowing("BettingScreenPanel"); }
    // Frames, the human following at each turn, until `done` holds or a simulated five minutes pass.
    void PlayUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 60 * 300 && !done(); ++frame) {
            Button* follow = BettingScreen::instance->btnTheo;
            if (BettingPanelShows() && follow->Pressable() && !done()) Input::Click(follow);
            Window().StepFrame(Micros{16'667});
        }
    }
    // A README picture, half size, when the environment names its file.
    static void SavePicture(const SurfacePtr& shot, const char* variable) {
        const char* path = std::getenv(variable);
        if (!path) return;
        SurfacePtr small(SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 24, SDL_PIXELFORMAT_RGB24), SDL_FreeSurface);
        ASSERT_EQ(SDL_BlitScaled(shot.get(), nullptr, small.get(), nullptr), 0) << SDL_GetError();
        EXPECT_EQ(IMG_SavePNG(small.get(), path), 0) << IMG_GetError();
    }

    void RunFor(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame)
            Window().StepFrame(Micros{16'667});
    }

    // Where a point of the world lands on the 1280 × 720 screen.
    static SDL_Point OnScreen(Vec3 world) {
        return {kCentreX + static_cast<int>(world.x * kPixelsPerUnit),
                kCentreY - static_cast<int>(world.y * kPixelsPerUnit)};
    }
    // Where a widget's centre lands: the UI canvas is 10 units high at 16:9.
    static SDL_Point OnCanvas(const GameObject& widget) {
        const Vec3 at = widget.worldPosition();
        return {kCentreX + static_cast<int>(at.x * 72), kCentreY - static_cast<int>(at.y * 72)};
    }

    MemoryStore store;
    MemoryHandStore hands;
    FakeHttp http;
    FakeAudio audio;
    SystemRandom random{3};
};

TEST_F(TableSceneRender, DrawsTheDealButtonOverTheFeltAndABotsHoleCardsFaceDown) {
    UIController& ui = *UIController::instance;
    ui.OnClickStart();
    ui.OnClickStartMenuAndNewGame(1);
    RunFor(1);
    SurfacePtr joined = Shoot();
    const SDL_Point deal = OnCanvas(ui.btnReplay->gameObject());
    const SDL_Color felt = At(joined, OnScreen({0, 0, 0}).x, OnScreen({0, 0, 0}).y);
    EXPECT_FALSE(At(joined, deal.x, deal.y) == felt) << "nothing drawn under the deal button";

    InGameScreen::instance->ChiaBai();
    // The stakes, the deal of the hole cards and the human's cards turned up.
    RunFor(6);
    SurfacePtr dealt = Shoot();
    const TableController& table = *TableController::instance;
    const GameObject& botCard = table.playerViews[1]->cardList.front()->gameObject();
    const SDL_Color back = At(dealt, OnScreen(botCard.worldPosition()).x, OnScreen(botCard.worldPosition()).y);
    EXPECT_FALSE(back == felt) << "a bot's card is not drawn";
    EXPECT_GT(back.r, back.g) << "a face-down card shows the red back, not " << back;
}

TEST_F(TableSceneRender, AfterTheFlopShowsTheStakesTheReserveAndTheHumansHand) {
    Join();
    InGameScreen::instance->ChiaBai();
    const TableController& table = *TableController::instance;
    // Following until the flop is down and the human is to act on it.
    PlayUntil([&] { return table.listCardString.size() == 3 && BettingPanelShows(); });
    ASSERT_TRUE(BettingPanelShows());
    SurfacePtr flop = Shoot();
    const SDL_Color felt = At(flop, OnScreen({0, 0, 0}).x, OnScreen({0, 0, 0}).y);
    ASSERT_TRUE(table.humanHand->gameObject().activeInHierarchy());
    EXPECT_FALSE(table.humanHand->text.empty());
    for (const GameObject* widget :
         {&table.humanHand->gameObject(), UIController::instance->limitTienCuoc->gameObject().parent()}) {
        const SDL_Point at = OnCanvas(*widget);
        EXPECT_FALSE(At(flop, at.x, at.y) == felt) << widget->name << " is not drawn";
    }
    SavePicture(flop, "POKER_TABLE_PICTURE");
}

TEST_F(TableSceneRender, TheResultLineStaysOnTheTableAfterTheShowdown) {
    Join();
    const TableController& table = *TableController::instance;
    // Hands until one is won at a showdown, with cards compared, not by folds.
    const auto wonByFolds = [&] {
        const std::optional<KeptHand> kept = NewestKeptHand(hands);
        return !kept || kept->account.category == HandAccount::kWonByFolds;
    };
    for (int hand = 0; hand < 10 && wonByFolds(); ++hand) {
        InGameScreen::instance->ChiaBai();
        RunFor(1); // the deal button goes at the next frame
        PlayUntil([&] { return UIController::instance->btnReplay->gameObject().activeSelf(); });
    }
    ASSERT_FALSE(wonByFolds()) << "ten hands without a showdown";
    SurfacePtr paid = Shoot();
    ASSERT_TRUE(table.resultLine->gameObject().activeInHierarchy());
    EXPECT_FALSE(table.resultLine->text.empty());
    const SDL_Point at = OnCanvas(table.resultLine->gameObject());
    EXPECT_FALSE(At(paid, at.x, at.y) == At(paid, OnScreen({0, 0, 0}).x, OnScreen({0, 0, 0}).y));
    SavePicture(paid, "POKER_RESULT_PICTURE");
}

} // namespace
