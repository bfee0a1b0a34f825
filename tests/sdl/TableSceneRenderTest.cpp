#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <SDL_image.h>

#include "money_view/InGameScreen.h"
#include "platform/services/MemoryStore.h"
#include "platform/services/Platform.h"
#include "platform/util/Random.h"
#include "scene/TableScene.h"
#include "shell/UIController.h"
#include "table/TableController.h"
#include "tests/sdl/WindowFixture.h"
#include "tests/support/FakeAudio.h"
#include "tests/support/FakeHttp.h"

namespace {

// The real table scene in a window on the dummy driver: the player joins, deals, and the frame shows
// the hand as the scene lays it out.
class TableSceneRender : public WindowFixture {
protected:
    void SetUp() override {
        SdlBackend& window = Window(TableDrawLayers());
        Platform() = PlatformServices{
            .store = &store, .http = &http, .audio = &audio, .device = &window.device(), .random = &random};
        window.engine().LoadScene(BuildTableScene);
    }
    void TearDown() override {
        backend_.reset();
        Platform() = PlatformServices{};
    }

    void RunFor(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame)
            Window().StepFrame(Micros{16'667});
    }

    // Where a point of the world lands on the 1280 × 720 screen.
    static SDL_Point OnScreen(Vec3 world) {
        return {kCentreX + static_cast<int>(world.x * kPixelsPerUnit), kCentreY - static_cast<int>(world.y * kPixelsPerUnit)};
    }
    // Where a widget's centre lands: the UI canvas is 10 units high at 16:9.
    static SDL_Point OnCanvas(const GameObject& widget) {
        const Vec3 at = widget.worldPosition();
        return {kCentreX + static_cast<int>(at.x * 72), kCentreY - static_cast<int>(at.y * 72)};
    }

    MemoryStore store;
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

    // The README's picture of the table, when asked for.
    if (const char* path = std::getenv("POKER_TABLE_PICTURE")) {
        SurfacePtr small(SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 24, SDL_PIXELFORMAT_RGB24), SDL_FreeSurface);
        ASSERT_EQ(SDL_BlitScaled(dealt.get(), nullptr, small.get(), nullptr), 0) << SDL_GetError();
        EXPECT_EQ(IMG_SavePNG(small.get(), path), 0) << IMG_GetError();
    }
}

} // namespace
