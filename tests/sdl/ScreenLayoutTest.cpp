/*
 * Builds the table scene against simulated services, brings it to one state after another and
 * measures what SdlRenderer paints on a software surface. Each test runs in the same order: Load
 * sets up the screen and the scene, a case's reach function presses its way to a state, and Check
 * draws that state and applies every rule to it. Check collects the active objects in drawing
 * order, so a later entry lies above an earlier one; the tap and dimming checks depend on that.
 * Text ink is found by hiding one text at a time and comparing the new picture with the full one.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "money_view/BettingScreen.h"
#include "money_view/InGameScreen.h"
#include "platform/desktop/AdSimulator.h"
#include "platform/desktop/DesktopScreens.h"
#include "platform/desktop/LocalGamesServices.h"
#include "platform/sdl/SdlArt.h"
#include "platform/sdl/SdlPictureDecoder.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/util/Random.h"
#include "scene/FadingEffect.h"
#include "scene/TableScene.h"
#include "services/GameMoreApp.h"
#include "services/LumoSDK.h"
#include "shell/UIController.h"
#include "table/KeptHand.h"
#include "table/TableController.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/ConfiguredServices.h"

// Every screen of the game in the state that gives it its longest texts, drawn as the window draws
// it and read back pixel by pixel: each text's ink lies inside its box and touches no other text
// and no other picture of its box; every control a tap could reach takes the tap over the whole of
// itself, with no panel and no banner over any part of it; and while the dimming is up, only the
// panel it dims for lies over it. On a phone's screen (16:9 to 21:9, 360 CSS px high) and a 4:3
// tablet's (768 high) every text is drawn at 12 CSS px or more, and what a player reads to play
// (names, stacks, amounts, button captions) at 14; every control takes a tap over 44 × 44 CSS px
// or more, 8 or more from the next.
namespace {

// The largest balance the game restores, and so the largest amount it can show.
constexpr Money kLargest = 9223371487098961920;
const std::string kLongestName = "Bui Thanh Long";
// The stacked marks of letters such as ễ and ấ reach higher than plain letters, so this name tries
// a box's height as well as its width.
const std::string kLongAppName = "Cờ Tướng Online Miễn Phí Hay Nhất";

std::string Short(Money money) { return InGameScreen::ShortCutMoney(money, true); }
std::string Full(Money money) { return InGameScreen::ShortCutMoney(money, false); }

// A small opaque PNG, as an icon server would send.
std::string IconPng() {
    SurfacePtr icon(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
    SDL_FillRect(icon.get(), nullptr, SDL_MapRGBA(icon->format, 200, 60, 60, 255));
    // Memory opened with SDL_RWFromMem does not grow. The raw picture is 64 × 64 × 4 = 16384 bytes
    // and a single colour packs far smaller, so 65536 leaves ample room.
    std::vector<char> buffer(65536);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(IMG_SavePNG_RW(icon.get(), out, 0), 0) << SDL_GetError();
    // After the save, the write position is the length of the PNG. It must be read before the
    // stream is closed, and the string needs it because PNG data contains zero bytes.
    const auto size = static_cast<std::size_t>(SDL_RWtell(out));
    SDL_RWclose(out);
    return std::string(buffer.data(), size);
}

struct Rect {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive; empty when right < left
    bool Empty() const { return right < left || bottom < top; }
    // With inclusive edges, 0..9 and 10..19 lie side by side and do not overlap, while 0..10 and
    // 10..19 share column 10. An empty rectangle overlaps nothing.
    bool Overlaps(const Rect& o) const {
        return !Empty() && !o.Empty() && left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

// Climbs to the root and puts each parent in front, so Start under StartPanel under Canvas reads
// "Canvas/StartPanel/Start" in a failure message.
std::string PathOf(const GameObject& object) {
    std::string path = object.name;
    for (const GameObject* up = object.parent(); up; up = up->parent())
        path = up->name + "/" + path;
    return path;
}

// An object counts as under itself, which the callers use to accept the panel or picture itself
// along with its contents. A null ancestor matches nothing.
bool IsUnder(const GameObject* object, const GameObject* ancestor) {
    for (; object; object = object->parent())
        if (object == ancestor) return true;
    return false;
}

// The active objects in the order they are drawn: depth first, in sibling order.
void Collect(GameObject& object, std::vector<GameObject*>& into) {
    // An inactive object takes its whole subtree with it, whatever its children's own flags say.
    if (!object.activeSelf()) return;
    into.push_back(&object);
    for (int i = 0; i < object.ChildCount(); ++i)
        Collect(*object.GetChild(i), into);
}

// Only the width varies, as every surface is 720 high: 1600 gives 20 by 9, and 960 gives 4 by 3.
struct Shape {
    const char* what;
    int width;
};
// GoogleTest finds this by its name and argument type; without it a failing case would print the
// raw bytes of the struct.
void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.what; }

class ScreenLayout : public testing::Test {
public:
    ScreenLayout() { TTF_Init(); }
    ~ScreenLayout() override {
        // Members are destroyed only after this body has run, which would be after TTF_Quit. The
        // painter and the renderer are therefore let go here first, the painter ahead of the
        // renderer it draws with.
        painter.reset();
        renderer.reset();
        TTF_Quit();
    }

    // The scene on a screen `width` pixels wide and 720 high, at rest on its start screen.
    void Load(int width) {
        // The documents, the screen size and the simulated services are all in place before
        // LoadScene builds the scene that uses them. Load is meant to be called once per test: a
        // second call would free the surface while the old renderer still pointed at it.
        const std::string server = ServicesSettings::Current().moreAppsServer;
        std::string apps;
        // Eight apps share one long name and differ in their package, vn.example.app0 to
        // vn.example.app7, so every slot that shows an app has the long text to fit.
        for (int i = 0; i < 8; ++i)
            apps += std::string(i ? "," : "") + R"({"name_vi":")" + kLongAppName + R"(","packageUrl":"vn.example.app)" +
                    std::to_string(i) + R"(","icon128":")" + server + R"(/icon"})";
        h.http.Serve(server + "/z/" + ServicesSettings::Current().storePackageId,
                     R"({"crossData":[)" + apps + R"(],"configData":{"slideInterval":60}})");
        h.http.Serve(server + "/icon", IconPng());
        h.device.screen = {width, kHeight};
        h.device.cameraHalfHeight = SdlRenderer::kDefaultCameraHalfHeight;
        Platform().ads = &ads;
        Platform().games = &games;
        Platform().social = &games;
        Platform().pictures = &pictures;
        // A fixed seed deals the same cards at every run, so a layout failure can be reproduced.
        Platform().random = &seeded;
        h.engine().LoadScene([] { BuildTableScene(); });
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, kHeight, 32, SDL_PIXELFORMAT_RGB888));
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        painter = std::make_unique<SdlRenderer>(renderer.get(), TableDrawLayers());
        // The banner, the more-apps document and its icons arrive.
        h.RunFor(1);
    }

    UIController& ui() const { return *UIController::instance; }
    TableController& table() const { return *TableController::instance; }
    PlayerView& human() const { return table().Human(); }
    PanelManager& panels() const { return *PanelManager::instance; }
    void Press(const std::string& path) { ::Press(h, path); }
    void Settle() { ::Settle(h); }
    GameObject* Find(const std::string& path) { return FindOnCanvas(h.engine(), path); }

    // Into the table at the highest level with the largest balance, six seats.
    void JoinTable() {
        // The balance has to be raised before the stake is chosen: with the starting balance, the
        // same presses end at the stake notice instead of the table.
        human().money = kLargest;
        Press("StartPanel/Start");
        ui().onClickChangeScoreBet(5);
        Press("ChooseOptionPanel/Play");
    }
    // Deals and plays the hand until the human is to act.
    void PlayToTheHumansTurn() {
        Press("ChiaBai");
        // The limit of 3600 frames turns a hand that never reaches the human into a failure rather
        // than an endless run. The ASSERT below leaves only this helper, so the calling case still
        // goes on to its next step.
        for (int frame = 0; frame < 60 * 60 && !panels().IsShowing("BettingScreenPanel"); ++frame)
            h.RunFrames(1);
        ASSERT_TRUE(panels().IsShowing("BettingScreenPanel"));
        h.RunFor(0.5f);
    }
    // Deals and follows at every turn until the deal button is back.
    void PlayAHand() {
        Press("ChiaBai");
        // Relies on the press above having taken the deal button away; were it still active, the
        // loop would end before the hand began. The limit here is 7200 frames, twice that of
        // PlayToTheHumansTurn, since a whole hand takes longer than the way to the first turn.
        for (int frame = 0; frame < 60 * 120 && !ui().btnReplay->gameObject().activeSelf(); ++frame) {
            h.RunFrames(1);
            // The panel can be showing while its follow button takes no clicks, so both are asked
            // before clicking.
            if (panels().IsShowing("BettingScreenPanel") && BettingScreen::instance->btnTheo->interactable)
                h.Click(BettingScreen::instance->btnTheo);
        }
        ASSERT_TRUE(ui().btnReplay->gameObject().activeSelf());
        h.RunFor(1);
    }
    // Every seat with the longest name and the largest stack, saying the longest thing a seat says.
    void LongestSeats() {
        // Writes straight to the views, so all seats carry their widest texts at the same moment,
        // whatever hand was dealt. It must come after the playing, which would write its own names
        // and amounts over these.
        for (const Ref<PlayerView>& seat : table().playerViews) {
            seat->money = kLargest;
            seat->ShowMoneyPlayer(kLargest);
            // The human's seat keeps its own name; only the other seats are given the long one.
            if (seat.get() != &human()) seat->namePlayer->text = kLongestName;
            seat->ShowOptionText("Nhận lại  " + Short(kLargest));
            seat->plateTxt->text = Short(kLargest);
            seat->plateTxt->gameObject().SetActive(true);
        }
        table().ScaleMoneyPlayer();
        table().money_Total = kLargest;
        table().humanHand->text = std::string(kCategoryNames.back());
        table().humanHand->gameObject().SetActive(true);
        InGameScreen& pot = *InGameScreen::instance;
        pot.SetMoney(kLargest);
        pot.current_Money = kLargest;
        h.RunFor(1);
    }

    // A tap on the button with `caption` of the desktop screen named `name`.
    void PressOnScreen(const std::string& name, const std::string& caption) {
        // Desktop screens are roots of their own and not part of the canvas, so Press with a
        // canvas path does not serve for them. The first match is clicked and ends the search; no
        // match is a failure that lets the case continue.
        for (GameObject* root : h.engine().Roots())
            if (DesktopScreen* screen = root->GetComponent<DesktopScreen>(); screen && root->name == name)
                if (Button* button = ScreenButtonWithCaption(*screen, caption)) {
                    h.Click(button);
                    h.RunFor(0.5f);
                    return;
                }
        ADD_FAILURE() << "no \"" << caption << "\" on " << name;
    }

    // Draws the scene and checks it as the header says; `what` names the screen in failures.
    void Check(const std::string& what) {
        SCOPED_TRACE(what);
        // A whole repaint, so that the picture compared against below owes nothing to earlier
        // partial ones.
        Draw(true);
        // With the variable set to a directory, each checked screen is saved there under its name
        // and width, for example the-guide-1280.png.
        if (const char* dir = std::getenv("POKER_LAYOUT_SHOTS")) {
            std::string name = what;
            std::replace(name.begin(), name.end(), ' ', '-');
            IMG_SavePNG(surface.get(),
                        (std::string(dir) + "/" + name + "-" + std::to_string(surface->w) + ".png").c_str());
        }
        std::vector<GameObject*> drawn;
        for (GameObject* root : h.engine().Roots())
            Collect(*root, drawn);
        // Has to be the first check, while the surface still holds the full picture that it copies
        // as its base. It also puts every text back before it returns.
        CheckTexts(drawn);
        CheckTextSizes(drawn);
        CheckControls(drawn);
        CheckDimming(drawn);
        CheckSeats();
        CheckResultLine();
    }

private:
    static constexpr int kHeight = 720;
    // The CSS pixels one of this screen's stands for: a phone 360 high, a 4:3 tablet 768.
    float CssPerPixel() const { return (surface->w * 3 < surface->h * 4 + 1 ? 768.0f : 360.0f) / surface->h; }
    // In CSS pixels. On a phone's shape one surface pixel is 360 / 720 = 0.5 of them, so 12 needs
    // 24 surface pixels and 44 needs 88. At 960 wide, 960 × 3 = 2880 is below 720 × 4 + 1 = 2881,
    // so the tablet's 768 / 720, about 1.07, applies, and 44 needs just 41.25.
    static constexpr float kLeastText = 12, kLeastReadText = 14, kLeastTap = 44, kLeastTapGap = 8;
    // What a text must keep from its box's edges.
    static constexpr int kMargin = 1;

    // The bounds give a quick answer for texts far apart; the exact pixels are compared only when
    // bounds meet. The ascending order is what std::set_intersection requires.
    struct Ink {
        const GameObject* object;
        Rect bounds;
        std::vector<int> pixels; // y * width + x, ascending
    };

    // Unless asked for the whole, only what changed since the last draw is repainted, and InkOf
    // reads those regions back to know where to look.
    void Draw(bool whole = false) { painter->Draw(h.engine(), h.device.cameraHalfHeight, nullptr, whole); }
    // A row may be longer in memory than the picture is wide, so the step between rows comes from
    // the pitch, divided by the 4 bytes of a pixel.
    std::uint32_t Pixel(int x, int y) const {
        return static_cast<const std::uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
    }
    // Adds up the differences of the three colour channels and leaves out the unused top byte,
    // giving 0 to 765. For 0x102030 and 0x102838 it is 0 + 8 + 8 = 16, below the 24 that InkOf
    // asks for, so faint changes do not count as ink.
    static int Difference(std::uint32_t a, std::uint32_t b) {
        int sum = 0;
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        return sum;
    }

    // A panel shown over the shade, which takes what it covers out of the player's reach.
    static bool IsModalPanel(const GameObject& object) {
        // The name alone is not enough: the object must also sit directly on the canvas, so a part
        // of the same name deeper in the tree is not taken for a panel.
        return std::any_of(kModalPanels.begin(), kModalPanels.end(), [&](std::string_view name) {
            return object.name == name && object.parent() && object.parent()->name == "Canvas";
        });
    }

    // The canvas as the renderer lays it on this screen.
    float CanvasPixelsPerUnit() const {
        // Load sets the device's camera to the default half height, so the two cancel out and
        // leave 720 / (2 × kCanvasHalfHeight): the canvas fills the height of the surface, and a
        // wider screen only adds room at the sides.
        return static_cast<float>(surface->h) / (2 * h.device.cameraHalfHeight) *
               (SdlRenderer::kDefaultCameraHalfHeight / SdlRenderer::kCanvasHalfHeight);
    }
    // Turns a size around an object's centre, with y upwards from the middle of the screen, into
    // surface pixels with y downwards. On 1280 × 720 a picture at the centre that comes to 200 ×
    // 100 pixels gives (540,310)-(739,409); the 1 is taken off because the far edges are
    // inclusive. The absolute value keeps a mirrored object's box from turning inside out.
    Rect BoxOf(const GameObject& object, Vec2 size) const {
        const float perUnit = CanvasPixelsPerUnit();
        const Vec3 at = object.worldPosition(), scale = object.worldScale();
        const float cx = surface->w / 2.0f + at.x * perUnit, cy = surface->h / 2.0f - at.y * perUnit;
        const float w = size.x * std::abs(scale.x) * perUnit / 2, h = size.y * std::abs(scale.y) * perUnit / 2;
        return {static_cast<int>(std::lround(cx - w)), static_cast<int>(std::lround(cy - h)),
                static_cast<int>(std::lround(cx + w)) - 1, static_cast<int>(std::lround(cy + h)) - 1};
    }
    // A disabled picture is treated as no picture: it neither holds a text nor covers anything.
    static const Image* ImageOf(const GameObject& object) {
        const Image* image = object.GetComponent<Image>();
        return image && image->enabled ? image : nullptr;
    }
    Rect Screen() const { return {0, 0, surface->w - 1, surface->h - 1}; }
    // True also for a picture that reaches past the screen, as a backdrop made for a wider shape
    // does.
    bool Covers(const Rect& r) const {
        return r.left <= 0 && r.top <= 0 && r.right >= surface->w - 1 && r.bottom >= surface->h - 1;
    }

    // What the text adds to the picture: the pixels that change when it is not drawn.
    Ink InkOf(Text& text, const std::vector<std::uint32_t>& base) {
        // The previous text was switched back on without a redraw, so this draw both restores that
        // one and removes this one. The restored text matches the base again and adds nothing to
        // the ink found here.
        text.enabled = false;
        Draw();
        // The bounds start inside out, so the first pixel found sets all four sides.
        Ink ink{&text.gameObject(), {surface->w, surface->h, -1, -1}, {}};
        // Only the repainted parts can differ from the base, which spares a scan of the full
        // surface for every text. They are cut to the surface because a region may reach beyond
        // it.
        for (const SDL_Rect& region : painter->RepaintedRegions())
            for (int y = std::max(region.y, 0); y < std::min(region.y + region.h, surface->h); ++y)
                for (int x = std::max(region.x, 0); x < std::min(region.x + region.w, surface->w); ++x)
                    if (Difference(Pixel(x, y), base[y * surface->w + x]) > 24) {
                        ink.pixels.push_back(y * surface->w + x);
                        ink.bounds.left = std::min(ink.bounds.left, x),
                        ink.bounds.right = std::max(ink.bounds.right, x);
                        ink.bounds.top = std::min(ink.bounds.top, y),
                        ink.bounds.bottom = std::max(ink.bounds.bottom, y);
                    }
        text.enabled = true;
        std::sort(ink.pixels.begin(), ink.pixels.end());
        // Repainted regions may overlap, and a pixel in two of them is recorded twice. std::unique
        // drops only neighbours, hence the sort before it.
        ink.pixels.erase(std::unique(ink.pixels.begin(), ink.pixels.end()), ink.pixels.end());
        return ink;
    }

    void CheckTexts(const std::vector<GameObject*>& drawn) {
        // Copied before any text is hidden, this is the picture that each later one is compared
        // with.
        std::vector<std::uint32_t> base(static_cast<std::size_t>(surface->w * surface->h));
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                base[y * surface->w + x] = Pixel(x, y);
        std::vector<Ink> inks;
        for (GameObject* object : drawn) {
            Text* text = object->GetComponent<Text>();
            // activeInHierarchy comes on top of Collect's own filter; a text that is switched off
            // or empty has nothing to measure.
            if (!text || !text->enabled || text->text.empty() || !object->activeInHierarchy()) continue;
            Ink ink = InkOf(*text, base);
            // A text that changes no pixel, for instance because something opaque lies over it,
            // has no ink and takes no part in the checks below.
            if (!ink.pixels.empty()) inks.push_back(std::move(ink));
        }
        // Puts the last hidden text back on the surface, as InkOf switches it on again without
        // drawing.
        Draw();
        for (const Ink& ink : inks) {
            const std::string name = PathOf(*ink.object) + " \"" + ink.object->GetComponent<Text>()->text + "\"";
            // Its box: the nearest picture it lies on, itself or up its parents; else the screen.
            const GameObject* holder = nullptr;
            // Starts at the text's own object, so a text with a picture beside it on the same
            // object is held by that one. Disabled pictures are passed over on the way up.
            for (const GameObject* up = ink.object; up && !holder; up = up->parent())
                if (ImageOf(*up)) holder = up;
            Rect box = holder ? BoxOf(*holder, ImageOf(*holder)->size) : Screen();
            // Takes the margin off every side: in a box from 540 to 739, ink may lie from 541 to
            // 738.
            box = {box.left + kMargin, box.top + kMargin, box.right - kMargin, box.bottom - kMargin};
            // Two opposite corners are enough, since both the ink's bounds and the box are upright
            // rectangles.
            EXPECT_TRUE(box.Contains(ink.bounds.left, ink.bounds.top) &&
                        box.Contains(ink.bounds.right, ink.bounds.bottom))
                << name << " inks " << ink.bounds << " beyond its box " << box
                << (holder ? " on " + PathOf(*holder) : " (the screen)");
            // Nor over another picture of that box; a text on the screen itself, over no picture but
            // those covering the whole screen. A decoration may lie over anything.
            if (ink.object->GetComponent<FadingEffect>()) continue;
            for (GameObject* other : drawn) {
                const Image* image = ImageOf(*other);
                // Leaves out the box itself and every picture the text sits on further up, as a
                // text is meant to lie over those.
                if (!image || other == holder || IsUnder(ink.object, other)) continue;
                // For a text in a box, only pictures inside that same box matter; whatever lies
                // over the box from elsewhere is left to the other checks. For a text on the bare
                // screen all pictures count except those that fill it.
                if (holder ? !IsUnder(other, holder) : Covers(BoxOf(*other, image->size))) continue;
                const Rect covered = BoxOf(*other, image->size);
                if (!covered.Overlaps(ink.bounds)) continue;
                // The bounds can meet a picture while the letters leave it free, so the pixels
                // decide. An index is split back by the width: on 1280 wide, 2570 is x = 10, y =
                // 2.
                const bool touches = std::any_of(ink.pixels.begin(), ink.pixels.end(), [&](int at) {
                    return covered.Contains(at % surface->w, at / surface->w);
                });
                EXPECT_FALSE(touches) << name << " inks over " << PathOf(*other) << " " << covered;
            }
        }
        for (std::size_t i = 0; i < inks.size(); ++i)
            for (std::size_t j = i + 1; j < inks.size(); ++j) {
                if (!inks[i].bounds.Overlaps(inks[j].bounds)) continue;
                // Each text's ink was found with all the others drawn, so a shared pixel is one
                // that changes when either of the two texts is hidden.
                std::vector<int> shared;
                std::set_intersection(inks[i].pixels.begin(), inks[i].pixels.end(), inks[j].pixels.begin(),
                                      inks[j].pixels.end(), std::back_inserter(shared));
                EXPECT_TRUE(shared.empty()) << PathOf(*inks[i].object) << " and " << PathOf(*inks[j].object) << " ink "
                                            << shared.size() << " pixels in common";
            }
    }

    // What a player reads to play: names, stacks, amounts, captions of buttons (not their key caps).
    static bool IsReadToPlay(const GameObject& object) {
        constexpr std::string_view kRead[] = {"Name",      "Money",        "MoneyTotal", "ResultLine",
                                              "HumanHand", "FollowValue",  "RaiseValue", "MoneyPlayer",
                                              "ScoreBet",  "NumberPlayer", "TxtAppName"};
        // Has to come before the climb below: a key cap sits on a button and would otherwise count
        // as its caption.
        if (object.name == "KeyCap") return false;
        // rfind from position 0 can match only at the start, so this takes every name that begins
        // with "Option".
        if (object.name.rfind("Option", 0) == 0) return true;
        if (std::find(std::begin(kRead), std::end(kRead), object.name) != std::end(kRead)) return true;
        // The climb begins with the object itself and accepts a button at any height above it, so
        // a caption nested in a button's parts is held to the larger size too.
        for (const GameObject* up = &object; up; up = up->parent())
            if (up->GetComponent<Button>()) return true;
        return false;
    }

    void CheckTextSizes(const std::vector<GameObject*>& drawn) {
        for (GameObject* object : drawn) {
            Text* text = object->GetComponent<Text>();
            if (!text || !text->enabled || text->text.empty() || !object->activeInHierarchy()) continue;
            // A decoration, and a text faded out or shrunk away (the hand's label after its moment).
            if (object->GetComponent<FadingEffect>() || static_cast<const Color&>(text->color).a < 0.05f ||
                object->worldScale().y < 0.05f)
                continue;
            // On a phone's shape, 28 surface pixels come to 14 CSS px and pass for every text,
            // while 26 come to 13, enough for a side note but too small for something read to
            // play.
            const float css = painter->DrawnTextSize(*text) * CssPerPixel();
            const float least = IsReadToPlay(*object) ? kLeastReadText : kLeastText;
            // The small allowance keeps a text of exactly the least size from failing on float
            // rounding.
            EXPECT_GE(css + 0.01f, least) << PathOf(*object) << " \"" << static_cast<const std::string&>(text->text)
                                          << "\" is drawn at " << css << " CSS px";
        }
    }

    // A control takes a tap anywhere on itself, unless a shield over the whole screen (a screen's
    // backdrop, the dimming, an ad) or a panel over the dimming lies over all of it.
    void CheckControls(const std::vector<GameObject*>& drawn) {
        // Grows as the controls pass by, so each one is measured against those before it and every
        // pair is compared once.
        std::vector<std::pair<const GameObject*, SDL_FRect>> taps;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            GameObject& object = *drawn[i];
            const Image* image = ImageOf(object);
            Button* button = object.GetComponent<Button>();
            Slider* slider = object.GetComponent<Slider>();
            if (!image || !object.activeInHierarchy()) continue;
            // A button that is not interactable is left out, since a tap on it is meant to do
            // nothing. A slider is taken whenever it is enabled.
            if (!(button && button->enabled && button->interactable) && !(slider && slider->enabled)) continue;
            const SDL_FRect area = painter->TapArea(object, *image);
            const Rect box{static_cast<int>(std::lround(area.x)), static_cast<int>(std::lround(area.y)),
                           static_cast<int>(std::lround(area.x + area.w)) - 1,
                           static_cast<int>(std::lround(area.y + area.h)) - 1};
            // Searches only what comes after the control in drawing order, since what was drawn
            // before lies beneath it. A shielded control is meant to be out of reach, so it is
            // neither measured nor tapped.
            const bool shielded =
                std::any_of(drawn.begin() + static_cast<std::ptrdiff_t>(i) + 1, drawn.end(), [&](GameObject* over) {
                    const Image* cover = ImageOf(*over);
                    if (!cover || !over->activeInHierarchy()) return false;
                    const Rect r = BoxOf(*over, cover->size);
                    // A modal panel must cover the control completely to excuse it. One that hides
                    // just a part leaves the control in the check, and the sample taps on the
                    // hidden part then report it.
                    return Covers(r) || (IsModalPanel(*over) && r.left <= box.left && r.top <= box.top &&
                                         r.right >= box.right && r.bottom >= box.bottom);
                });
            if (shielded) continue;
            EXPECT_GE(std::min(area.w, area.h) * CssPerPixel(), kLeastTap)
                << PathOf(object) << " takes taps over " << area.w * CssPerPixel() << " × " << area.h * CssPerPixel()
                << " CSS px";
            for (const auto& [other, otherArea] : taps) {
                // The largest of the four signed distances is the gap, negative when the areas
                // overlap. With one area ending at x = 200 and the next starting at 220 in the
                // same row it is 20 pixels, or 10 CSS px on a phone; from 212 it would be 6 and
                // fail. For areas lying diagonally, the wider of the two gaps counts.
                const float apart = std::max({otherArea.x - (area.x + area.w), area.x - (otherArea.x + otherArea.w),
                                              otherArea.y - (area.y + area.h), area.y - (otherArea.y + otherArea.h)});
                EXPECT_GE(apart * CssPerPixel(), kLeastTapGap)
                    << PathOf(object) << " takes taps " << apart * CssPerPixel() << " CSS px from " << PathOf(*other);
            }
            taps.push_back({&object, area});
            // Fifteen taps in three rows of five, from edge to edge but 2 pixels inside, clear of
            // rounding at the border. A box from 100 to 304 is tapped at x = 102, 152, 202, 252
            // and 302.
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 5; ++column) {
                    const int x = box.left + 2 + (box.right - box.left - 4) * column / 4;
                    const int y = box.top + 2 + (box.bottom - box.top - 4) * row / 2;
                    // A point beyond the screen cannot be tapped at all, so it is reported as a
                    // failure of its own instead of being asked of the renderer.
                    if (!Screen().Contains(x, y)) {
                        ADD_FAILURE() << PathOf(object) << " reaches off the screen at " << x << "," << y;
                        continue;
                    }
                    // Asks the renderer itself which control a tap finds, so pictures lying over
                    // the control count just as the renderer counts them.
                    const SdlRenderer::Hit hit =
                        painter->ControlAt(h.engine(), static_cast<float>(x), static_cast<float>(y));
                    const bool reached = button ? hit.button.get() == button : hit.slider.get() == slider;
                    EXPECT_TRUE(reached) << "a tap at " << x << "," << y << " on " << PathOf(object) << " reaches "
                                         << (hit.button   ? PathOf(hit.button->gameObject())
                                             : hit.slider ? PathOf(hit.slider->gameObject())
                                                          : "nothing");
                }
        }
    }

    // Over the dimming lies only the panel it dims for, the ads' screens and the banner.
    void CheckDimming(const std::vector<GameObject*>& drawn) {
        // Only active objects are in the list, so finding none means that the screen is not dimmed
        // and there is nothing to check.
        const auto overlay =
            std::find_if(drawn.begin(), drawn.end(), [](GameObject* o) { return o->name == "Overlay"; });
        if (overlay == drawn.end()) return;
        // Panels that are not showing are left out; a part of one that is drawn over the dimming
        // all the same then counts as a failure.
        std::vector<const GameObject*> allowed;
        for (std::string_view name : kModalPanels)
            if (panels().IsShowing(name)) allowed.push_back(Find(std::string(name)));
        // The drawing order of the list makes everything after the overlay lie above it.
        for (auto it = overlay + 1; it != drawn.end(); ++it) {
            GameObject* object = *it;
            // An object with neither a picture nor a text is only a parent for others, and those
            // come up in the list by themselves.
            if (!ImageOf(*object) && !object->GetComponent<Text>()) continue;
            if (IsUnder(object, *overlay)) continue;
            GameObject* root = object;
            // The ads, the dialogs and the banner are told by the component on their root, so an
            // object of theirs at any depth is let through.
            while (root->parent())
                root = root->parent();
            if (root->GetComponent<DesktopScreen>()) continue;
            const bool inModal = std::any_of(allowed.begin(), allowed.end(),
                                             [&](const GameObject* panel) { return IsUnder(object, panel); });
            EXPECT_TRUE(inModal) << PathOf(*object) << " lies over the dimming";
        }
    }

    // The result line, once written, stays readable: the panels that open at the end of a hand or
    // at the next deal (out of money, not enough for the stake) open beside it.
    void CheckResultLine() {
        // The line must exist in the scene, since it is used without a check for null, and it must
        // carry an enabled picture whenever it is active. The panels below may be absent.
        GameObject* line = Find("ResultLine");
        if (!line->activeInHierarchy()) return;
        const Rect box = BoxOf(*line, ImageOf(*line)->size);
        for (const char* name : {"MoneyDonatePanel", "MoneyVideoPanel", "ThongBaoTienCuocPanel"}) {
            GameObject* panel = Find(std::string(name));
            if (!panel || !panel->activeInHierarchy()) continue;
            EXPECT_FALSE(BoxOf(*panel, ImageOf(*panel)->size).Overlaps(box)) << name << " covers the result line";
        }
    }

    // What lies over the table beside a hand covers none of its seats: their cards, their info panels.
    void CheckSeats() {
        // Gathers the boxes of the info panels and the cards first, so that each panel below is
        // compared with all of them.
        std::vector<std::pair<std::string, Rect>> seats;
        // In spite of its name this holds pixels per world unit: with a camera half height of 5,
        // for example, 720 / 10 = 72.
        const float worldPerPixel = static_cast<float>(surface->h) / (2 * h.device.cameraHalfHeight);
        for (const Ref<PlayerView>& seat : table().playerViews) {
            // A seat that is not in play is skipped, so panels may lie over its empty place.
            if (!seat->gameObject().activeInHierarchy()) continue;
            if (seat->ui && seat->ui->activeInHierarchy())
                seats.push_back({PathOf(*seat->ui), BoxOf(*seat->ui, ImageOf(*seat->ui)->size)});
            for (const Ref<CardView>& card : seat->cardList) {
                // A place in the list without a card is an empty reference.
                if (!card) continue;
                // Cards are laid out in world units and not in canvas units, so BoxOf would give
                // them the wrong scale; their box is worked out here from the card's size and the
                // camera.
                const Vec3 at = card->gameObject().worldPosition(), scale = card->gameObject().worldScale();
                const float cx = surface->w / 2.0f + at.x * worldPerPixel,
                            cy = surface->h / 2.0f - at.y * worldPerPixel;
                const float w = kCardWidth * scale.x * worldPerPixel / 2,
                            hh = kCardHeight * scale.y * worldPerPixel / 2;
                seats.push_back({PathOf(card->gameObject()),
                                 {static_cast<int>(cx - w), static_cast<int>(cy - hh), static_cast<int>(cx + w),
                                  static_cast<int>(cy + hh)}});
            }
        }
        for (const char* name :
             {"OneAppPanel", "BettingScreenPanel", "ResultLine", "HumanHand", "PlayingPanel/TopBar", "ChiaBai"}) {
            // These names must all exist in the scene, as the result is used without a check for
            // null; renaming one of them there means changing it here too.
            GameObject* panel = Find(name);
            if (!panel->activeInHierarchy()) continue;
            const Rect box = BoxOf(*panel, ImageOf(*panel)->size);
            for (const auto& [what, seat] : seats)
                EXPECT_FALSE(box.Overlaps(seat)) << name << " " << box << " covers " << what << " " << seat;
        }
    }

public:
    ConfiguredServices configured;
    SystemRandom seeded{7};
    // The delay is short enough for the banner to arrive within the one second that Load runs.
    AdSimulator ads{AdSimulatorSettings{.loadDelaySeconds = 0.1f}};
    LocalGamesServices games{std::nullopt, {.scoreText = [](std::int64_t score) { return "$ " + Full(score); }}};
    SdlPictureDecoder pictures;
    // Declared after the services so that it is destroyed before them: Platform() points at those
    // members while the engine lives.
    Harness h{[] {}};
    // The surface, the renderer on it and the painter using that renderer stay in this order, so
    // each one outlives what draws through it.
    SurfacePtr surface{nullptr, SDL_FreeSurface};
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer{nullptr, SDL_DestroyRenderer};
    std::unique_ptr<SdlRenderer> painter;
};

// A case is a name and the steps that lead from the loaded start screen to the state to check. The
// name also becomes part of the test's name, so it has to be different for each.
struct Screen {
    const char* what;
    std::function<void(ScreenLayout&)> reach;
};
void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.what; }

// The longest a result can read: two winners with the longest names sharing the most there is,
// with the longest hand.
HandAccount LongestAccount(Money humanResult = kLargest) {
    HandAccount account;
    account.hand = 99999;
    account.winners = {kLongestName, "Pham Quoc Bao"};
    account.won = kLargest;
    // The index of the last category name, the same one that LongestSeats writes beside the
    // human's hand.
    account.category = static_cast<int>(kCategoryNames.size()) - 1;
    // The cases where the player goes broke pass -kLargest, so the amount is tried with a minus
    // sign too.
    account.humanResult = humanResult;
    return account;
}

// The longest a kept hand can read: six seats with the longest names, each acting in every round
// with the largest amounts.
std::string LongestKeptHand(Money humanResult = kLargest) {
    KeptHand hand;
    hand.account = LongestAccount(humanResult);
    // Ten is the one rank here that takes two characters, so it makes the widest card texts.
    hand.humanCards = {"10♥", "10♠"};
    hand.board = {"10♣", "10♦", "Q♠", "Q♥", "Q♣"};
    hand.winningCards = {"10♥", "10♠", "10♣", "10♦", "Q♠"};
    for (int seat = 0; seat < 6; ++seat) {
        KeptHand::Seat kept{kLongestName, {}, kLargest};
        // Two actions in every street for each of the six seats, both with the largest amount, so
        // a seat's line is full in every round.
        for (int street = 0; street < KeptHand::kStreets; ++street) {
            kept.actions.push_back({street, "Tố +", kLargest});
            kept.actions.push_back({street, "Theo", kLargest});
        }
        hand.seats.push_back(kept);
    }
    return KeptHandText(hand);
}

void OneAppOffered(ScreenLayout& t) {
    // The panel is asked for only where the more-apps service exists; without it the case goes on
    // and checks the screen as it stands.
    if (GameMoreApp::instance) GameMoreApp::instance->ShowOneApp();
    t.Settle();
}

// Each entry starts from a newly loaded scene, so none may count on what another has done.
const Screen screens[] = {
    {"the start screen with the single-app panel", [](ScreenLayout& t) { OneAppOffered(t); }},
    {"the options with the largest balance at the highest level",
     [](ScreenLayout& t) {
         t.human().money = kLargest;
         t.Press("StartPanel/Start");
         t.ui().onClickChangeScoreBet(5);
         t.h.RunFor(3.5f); // a sparkle or two
     }},
    {"the stake notice",
     [](ScreenLayout& t) {
         t.Press("StartPanel/Start");
         t.ui().onClickChangeScoreBet(5);
         t.Press("ChooseOptionPanel/Play");
     }},
    {"the guide", [](ScreenLayout& t) { t.Press("StartPanel/Guide"); }},
    {"the quit question", [](ScreenLayout& t) { t.Press("StartPanel/Quit"); }},
    {"the more-apps panel with long names", [](ScreenLayout& t) { t.Press("StartPanel/MoreApps"); }},
    {"the human's turn with the largest amounts",
     [](ScreenLayout& t) {
         t.JoinTable();
         t.PlayToTheHumansTurn();
         t.LongestSeats();
         // Shown again after the stacks and the pot have been raised, so the panel opens on the
         // largest amounts and the slider then moves within them.
         BettingScreen::instance->Show(true);
         BettingScreen::instance->sliderView->SetValue(0.9f);
         t.h.RunFor(0.5f);
     }},
    {"a hand paid out with the single-app panel",
     [](ScreenLayout& t) {
         t.JoinTable();
         t.PlayAHand();
         t.LongestSeats();
         // Comes after LongestSeats, so the result line is written over seats that already hold
         // their longest texts.
         t.table().ShowResult(LongestAccount());
         OneAppOffered(t);
     }},
    {"a page of the history",
     [](ScreenLayout& t) {
         t.JoinTable();
         // Wins and losses take turns, beginning with a win, so a page shows the largest amount
         // with both signs.
         for (int i = 0; i < 12; ++i)
             t.h.hands.Add(LongestKeptHand(i % 2 ? -kLargest : kLargest));
         t.Press("PlayingPanel/Pause");
         t.Press("PausedPanel/History");
     }},
    {"one hand of the history",
     [](ScreenLayout& t) {
         t.JoinTable();
         t.h.hands.Add(LongestKeptHand());
         t.Press("PlayingPanel/Pause");
         t.Press("PausedPanel/History");
         t.Press("HistoryPanel/Line1");
     }},
    {"the statistics of the largest hands",
     [](ScreenLayout& t) {
         t.JoinTable();
         // The results run win, loss, win, so a running sum goes kLargest, 0, kLargest. Two wins
         // in a row would pass the range of a signed 64-bit number.
         for (int i = 0; i < 3; ++i)
             t.h.hands.Add(LongestKeptHand(i % 2 ? -kLargest : kLargest));
         t.Press("PlayingPanel/Pause");
         t.Press("PausedPanel/Statistics");
     }},
    {"the statistics' reset question",
     [](ScreenLayout& t) {
         t.Press("StartPanel/Statistics");
         t.Press("StatsPanel/Reset");
     }},
    {"the history before any hand",
     [](ScreenLayout& t) {
         t.JoinTable();
         t.Press("PlayingPanel/Pause");
         t.Press("PausedPanel/History");
     }},
    {"the pause panel",
     [](ScreenLayout& t) {
         t.JoinTable();
         t.Press("PlayingPanel/Pause");
     }},
    {"the donation",
     [](ScreenLayout& t) {
         t.JoinTable();
         // The text is set and the panels are opened by hand instead of playing until the money is
         // gone. The overlay is shown as well, since the dimming check does nothing without it.
         t.ui().txtDonate->text = TableScreens::kDonationText;
         t.panels().Show("Overlay", PanelManager::kUncategorized);
         t.panels().Show("MoneyDonatePanel", PanelManager::kUncategorized);
     }},
    {"the way out to the reserve",
     [](ScreenLayout& t) {
         t.JoinTable();
         t.ui().txtDonate->text = TableScreens::kLeaveTableText;
         t.panels().Show("Overlay", PanelManager::kUncategorized);
         t.panels().Show("MoneyDonatePanel", PanelManager::kUncategorized);
     }},
    {"the video offer after the hand that broke the player",
     [](ScreenLayout& t) {
         t.JoinTable();
         t.PlayAHand();
         // Writes the result line before the offer opens, so CheckResultLine has an active line to
         // hold the panel against.
         t.table().ShowResult(LongestAccount(-kLargest));
         t.ui().txtMoneyXemVideo->text = "Hết tiền!\nXem video để nhận thêm\n$" + Full(kLargest / 10);
         t.panels().Show("Overlay", PanelManager::kUncategorized);
         t.panels().Show("MoneyVideoPanel", PanelManager::kUncategorized);
     }},
    {"the stake notice after a hand",
     [](ScreenLayout& t) {
         t.JoinTable();
         t.PlayAHand();
         t.table().ShowResult(LongestAccount(-kLargest));
         // With nothing left the next deal cannot be paid for, so pressing the deal button brings
         // up the notice while the result line still stands.
         t.human().money = 0;
         t.Press("ChiaBai");
     }},
    {"the donation after the hand that broke the player",
     [](ScreenLayout& t) {
         t.JoinTable();
         t.PlayAHand();
         t.table().ShowResult(LongestAccount(-kLargest));
         t.ui().txtDonate->text = TableScreens::kDonationText;
         t.panels().Show("Overlay", PanelManager::kUncategorized);
         t.panels().Show("MoneyDonatePanel", PanelManager::kUncategorized);
     }},
    {"the video offer with the largest reward",
     [](ScreenLayout& t) {
         t.JoinTable();
         t.ui().txtMoneyXemVideo->text = "Hết tiền!\nXem video để nhận thêm\n$" + Full(kLargest / 10);
         t.panels().Show("Overlay", PanelManager::kUncategorized);
         t.panels().Show("MoneyVideoPanel", PanelManager::kUncategorized);
     }},
    {"the sign-in dialog",
     [](ScreenLayout& t) {
         t.Press("StartPanel/Leaderboard");
         t.h.RunFor(0.5f);
     }},
    {"the leaderboard with the largest score",
     [](ScreenLayout& t) {
         // Signs in and reports the score before opening the board. With no sign-in the same
         // button leads to the dialog, which is the case before this one.
         t.games.SignIn(false, [](bool) {});
         t.h.RunFor(0.5f);
         t.PressOnScreen("SignInDialog", "Đồng ý");
         t.games.ReportScore(ServicesSettings::Current().leaderboardId, kLargest, [](bool) {});
         t.h.RunFor(0.5f);
         t.Press("StartPanel/Leaderboard");
         t.h.RunFor(0.5f);
     }},
    {"a full-screen ad",
     [](ScreenLayout& t) {
         t.h.AdvanceRealTime(200);
         t.h.RunFor(0.5f);
         LumoSDK::instance->ShowFullScreen();
         // Game time stands still under the ad.
         t.h.RunFrames(30);
     }},
};

class EveryScreen : public ScreenLayout, public testing::WithParamInterface<std::tuple<Screen, Shape>> {};

// A phone's notch on the left and its home indicator at the foot: the table's controls keep out of both.
TEST_F(ScreenLayout, TheTablesControlsKeepOutOfTheScreensInsets) {
    constexpr int kNotch = 90, kHomeIndicator = 40;
    // The insets are given in surface pixels, left first and foot last, and have to be set before
    // Load builds the scene. On the 720 high surface the controls must end by 720 - 40 = 680.
    h.device.safeArea = {kNotch, 0, 0, kHomeIndicator};
    Load(1600);
    JoinTable();
    PlayToTheHumansTurn();
    Check("the human's turn beside a notch");
    for (const char* name : {"PlayingPanel/Pause", "Sound", "BettingScreenPanel/Fold", "BettingScreenPanel/Raise"}) {
        GameObject* control = Find(name);
        ASSERT_TRUE(control) << name;
        // Measures the area that takes the tap and not just the picture, as that is what must stay
        // clear of the notch and the home indicator.
        const SDL_FRect area = painter->TapArea(*control, *control->GetComponent<Image>());
        EXPECT_GE(area.x + 0.01f, kNotch) << name << " lies in the notch at " << area.x;
        EXPECT_LE(area.y + area.h, static_cast<float>(surface->h - kHomeIndicator))
            << name << " lies over the home indicator";
    }
}

TEST_P(EveryScreen, KeepsItsTextsInTheirBoxesAndItsControlsUncovered) {
    // The fixture is new for every pair of screen and shape, so reach always begins at the start
    // screen of a table not yet joined.
    const auto& [screen, shape] = GetParam();
    Load(shape.width);
    screen.reach(*this);
    Check(screen.what);
}

// Named after the screen and the screen's shape.
std::string ScreenCaseName(const testing::TestParamInfo<EveryScreen::ParamType>& info) {
    return CaseName(std::get<0>(info.param).what) + "_" + CaseName(std::get<1>(info.param).what);
}

// Pairs every screen with every shape: 23 screens on 4 shapes make 92 tests, and a new entry in
// screens adds four more.
INSTANTIATE_TEST_SUITE_P(Scene, EveryScreen,
                         testing::Combine(testing::ValuesIn(screens),
                                          testing::Values(Shape{"16 by 9", 1280}, Shape{"20 by 9", 1600},
                                                          Shape{"21 by 9", 1680}, Shape{"4 by 3", 960})),
                         ScreenCaseName);

} // namespace
