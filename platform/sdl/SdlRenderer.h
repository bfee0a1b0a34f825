#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/ui/Ui.h"

// Draws the scene into a renderer whose logical size the window sets, and finds the control under
// a point.
//
// The world: every active SpriteRenderer at its world position, rotation and scale, through a camera
// centred on the origin that shows `cameraHalfHeight` world units above and below the centre,
// stacked by draw layer (in the order of `drawLayers`, layers not in the list last), then by
// sortingOrder, then in hierarchy order. The UI: objects with an Image or a Text, over the whole
// world in hierarchy order (on one object the Image under the Text), on a canvas of its own that
// shows kCanvasHalfHeight units above and below the centre under the default camera and shrinks
// with a wider one. A Text's font size is in pixels of a 16:9 screen kReferenceHeight pixels high;
// it is drawn at the real screen's size, never stretched. A Button not interactable draws dimmed,
// the one held pressed darker, the one the keyboard's focus is on inside a white ring; a Slider
// draws its track, the lit part and a knob that stays on it.
//
// A Draw works out again only the draw calls of what the engine marked as changed
// (Engine::TakeChanges), patching them into the list of calls it keeps while nothing is added,
// removed or restacked; under a screen's opaque backdrop nothing is drawn, and under an opaque copy
// only what shows (SdlOpaque.h). Its rooms: the text cache (SdlTextCache.cpp), the made copies of
// scaled and turned looks (SdlMadeCopies.cpp) and the regions a partial repaint redraws
// (SdlRepaintRegions.cpp).
class SdlRenderer {
public:
    static constexpr float kCanvasHalfHeight = 5;
    // What the world camera shows when it is given no positive half-height.
    static constexpr float kDefaultCameraHalfHeight = 7.5f;
    static constexpr int kReferenceHeight = 480;
    // Pixels of the reference screen a canvas unit covers: a font size over this is canvas units.
    static constexpr float kReferencePixelsPerUnit = kReferenceHeight / (2 * kCanvasHalfHeight);
    // What a pressed button's colours are multiplied by, and a disabled one's.
    static constexpr float kPressedShade = 0.72f;
    static constexpr float kDisabledShade = 0.5f;
    // Pixels of a downloaded picture per world unit.
    static constexpr float kPicturePixelsPerUnit = 100;

    // Draws into `renderer` (which must outlive this) at its logical size; `drawLayers` bottom first.
    SdlRenderer(SDL_Renderer* renderer, std::vector<std::string> drawLayers);
    // Frees every texture it made.
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Follows a new logical size of the renderer (the window was resized).
    void Resize(int width, int height);
    // Draws the world, then the UI, with `pressed` (may be null) as the control the player holds
    // down, over what the previous Draw left; `whole` repaints the whole screen whatever changed
    // (the window lost its pixels) and works out every draw call afresh; `focused` (may be null) is
    // the button the keyboard's focus is on, drawn with a ring. Textures of pictures that
    // are gone are freed. It takes the engine's marks (Engine::TakeChanges): an engine is drawn by
    // one renderer that remembers, and any other only ever draws it whole.
    void Draw(Engine& engine, float cameraHalfHeight, const GameObject* pressed = nullptr, bool whole = false,
              const GameObject* focused = nullptr);
    // The regions the last Draw repainted, none when nothing changed, in the renderer's output
    // pixels (where the logical screen lies between its bars); their pixels, and whether they are
    // the whole screen, which also blackens the bars.
    const std::vector<SDL_Rect>& RepaintedRegions() const { return repainted_; }
    long long RepaintedPixels() const;
    bool RepaintedWhole() const { return repaintedWhole_; }

    // A scaled or turned copy is made once per look into a texture of the pixels it covers, shared by
    // every copy of that look and kept while only its place changes: a turned one once it rests (is
    // drawn again in the next Draw), a scaled one at once. Looks a tween passes through are not kept.
    // After every Draw the copies hold at most this many bytes of pixels, the least recently drawn
    // going first.
    static constexpr std::size_t kMadeCopyBytes = 3u << 20;
    // A copy not drawn for this many Draws goes too: a copy at rest may go unrepainted for a long
    // while, but what has not been drawn for a good many frames has most likely gone (the last
    // hand's chips, each at an angle of its own).
    static constexpr std::uint64_t kMadeCopyKeptDraws = 600;
    // The copies kept now, and the bytes of their pixels.
    std::size_t MadeCopies() const;
    std::size_t MadeCopyBytes() const { return madeCopyBytes_; }
    // The texts kept now, drawn or only measured.
    std::size_t TextsKept() const { return texts_.size(); }

    // What a press at logical pixel (x, y) lands on. The topmost UI Image under the point takes the
    // press (a slider's only on its knob's grip); it goes to the first Button or Slider on that
    // object or up its parents, and to nothing when there is none (a panel's backdrop shields the
    // controls under it). Rotation is ignored.
    struct Hit {
        Ref<Button> button;
        Ref<Slider> slider;
        float grabOffset = 0; // how far right of the knob's centre the press landed, logical pixels
    };
    Hit ControlAt(const Engine& engine, float x, float y) const;
    // Where a press finds `object` (which has an Image), in logical pixels: its Image's box, or a
    // slider's knob's grip, under the camera the last Draw used.
    SDL_FRect TapArea(const GameObject& object, const Image& image) const;
    // The pixel size `text` is drawn at under the camera the last Draw used, after its fitting and
    // its object's scale.
    float DrawnTextSize(const Text& text);
    // The value of `slider` with its knob's centre at logical x: the minimum at or left of where the
    // knob's centre stands at the minimum, the maximum at or right of where it stands at the
    // maximum. Its track is the Image on its object; without one the value stays.
    float SliderValueAt(const Slider& slider, float x) const;

private:
    struct Texture {
        std::shared_ptr<SDL_Texture> texture; // null: draw nothing
        float width = 0;                      // world units, before scale
        float height = 0;                     // world units, before scale
        SDL_Rect core{};                      // its pixels that are all opaque (OpaqueCore)
        SDL_Point pixels{};                   // its size in pixels
    };
    struct PictureEntry {
        std::weak_ptr<const Picture> picture; // the address alone could be reused by a later picture
        Texture texture;
    };
    // What a text comes to in a width: the size it fits at, and the text cut short when it fits at none.
    struct Fitted {
        std::string text;
        int pixels = 0;
    };
    struct TextEntry {
        Texture texture;
        std::uint64_t lastDrawn = 0; // the Draw call that last showed it
        // Words before figures: the figure after them and where the pen stands for it.
        char penBefore = 0;
        int pen = 0;
        bool tried = false;
        int fitWidth = -1; // the width in pixels `fitted` was found for
        Fitted fitted;
    };
    // The glyphs of kFigures at one pixel size, made once, with their advances and kerning: a line
    // ending in figures draws them one by one, so an amount that changes every frame (the pot
    // counting up) needs no texture of its own.
    struct Figures {
        std::array<std::shared_ptr<SDL_Texture>, kFigures.size()> glyphs; // white, as texts are; none for a space
        std::array<int, kFigures.size()> widths{};
        std::array<int, kFigures.size()> advances{};
        std::array<std::array<int, kFigures.size()>, kFigures.size()> kerning{}; // [before][after]
        int height = 0;                                                          // of the font: 0 without one
    };
    struct ArtEntry {
        Texture texture;
        float pixelsPerUnit = 0; // what the art was made at
    };
    // An object to draw and the shade its control state gives it.
    struct Drawn {
        const GameObject* object;
        float shade;
    };
    struct View {
        float centreX, centreY, pixelsPerUnit;
        SDL_FPoint Screen(Vec3 world) const {
            return {centreX + world.x * pixelsPerUnit, centreY - world.y * pixelsPerUnit};
        }
    };

    // One copy of a texture to the screen, as the renderer is given it; compared frame to frame.
    struct Command {
        const GameObject* object;
        int part; // which of the object's draw calls: its sprite, image, slider parts or text
        std::shared_ptr<SDL_Texture> texture; // held so its address cannot be reused before the next compare
        SDL_FRect box;
        double angle;
        SDL_FPoint centre;
        int flip;
        Uint8 r, g, b, a;
        SDL_Rect bounds; // every pixel the copy can touch
        SDL_Rect cover;  // pixels it paints opaquely, hiding what is under them; empty if none
        bool SameDrawing(const Command& o) const;
    };

    // Which draw call of which object.
    struct CallKey {
        const GameObject* object;
        int part;
        bool operator==(const CallKey&) const = default;
        struct Hash {
            std::size_t operator()(const CallKey& k) const { return std::hash<const void*>{}(k.object) * 8 + k.part; }
        };
    };
    // What the pixels of a scaled or turned copy depend on. Wherever it lands, the same look makes
    // the same pixels, moved by whole ones: a scaled copy lands on whole pixels, and a turned one is
    // placed on them.
    struct Look {
        SDL_Texture* source;
        SDL_FRect inside;  // the copy's box within the pixels it covers
        int width, height; // the pixels it covers
        double angle;
        SDL_FPoint centre;
        int flip;
        bool operator==(const Look& o) const;
        struct Hash {
            std::size_t operator()(const Look& look) const;
        };
        // The look of `command`, and the pixels it covers on the screen.
        static std::pair<Look, SDL_Rect> Of(const Command& command);
    };
    // A look drawn, and its copy once made.
    struct MadeCopy {
        std::weak_ptr<SDL_Texture> source; // the key's address alone could be reused by a later texture
        std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> result{nullptr, SDL_DestroyTexture};
        std::size_t bytes = 0;
        std::uint64_t firstDrawn = 0; // the Draws that first and last drew it: it rests once they differ
        std::uint64_t lastDrawn = 0;
        std::list<Look>::iterator inOrder; // its place in madeOrder_
    };
    using MadeCopyMap = std::unordered_map<Look, MadeCopy, Look::Hash>;

    struct Box {
        float left, top, width, height;
        bool Contains(float x, float y) const { return x >= left && x < left + width && y >= top && y < top + height; }
    };

    Box ScreenBox(const GameObject& object, Vec2 size) const;
    // Where a press finds the object: its Image's box, a slider's knob's grip.
    Box HitBox(const GameObject& object, const Image& image) const;
    View WorldView(float cameraHalfHeight) const;
    // The canvas under the camera the last Draw used.
    View CanvasView() const;
    // `pixelsPerUnit`: the screen pixels one unit of the image covers where it is drawn.
    Texture SpriteTexture(const std::string& name, const std::shared_ptr<const Picture>& picture, float pixelsPerUnit);
    Texture TextTexture(const std::string& text, int pixels);
    // The entry of a text at a size, made empty if there is none; marked as shown by this Draw.
    TextEntry& TextEntryOf(const std::string& text, int pixels);
    // The widest of its lines in pixels; 0 without a font.
    int TextWidth(const std::string& text, int pixels);
    const Fitted& FitText(const std::string& text, int pixels, int widthPixels);
    Texture Upload(SDL_Surface* surface, float width, float height);
    // The draw call of `texture` on `object`: `size` in units before its scale, placed by `pivot`.
    std::optional<Command> Place(std::shared_ptr<SDL_Texture> texture, const View& view, const GameObject& object,
                                 int part, Vec2 size, Vec2 pivot, Color color, Vec3 offset = {}) const;
    // Adds a draw call to this Draw's, unless it falls wholly off the screen.
    void Push(const Command& command);
    // A text centred on its object: as one texture, or, when it ends in figures, as its words'
    // texture and each figure's glyph, where the whole line would have them.
    void DrawText(const std::string& text, int pixels, const View& view, const GameObject& object, Color color);
    // One piece of a line ending in figures: its words' texture or a figure's glyph, `x` pixels in.
    struct TextPiece {
        std::shared_ptr<SDL_Texture> texture;
        int x;
        int width;
    };
    // Lays out a line whose figures begin at `figuresFrom` as SDL_ttf would set it whole, with its
    // pieces into `pieces` when given; returns the line's width in pixels.
    int LayOutFigures(const std::string& line, std::size_t figuresFrom, const Figures& figures, int pixels,
                      std::vector<TextPiece>* pieces);
    // Where the pen stands after `words` for the figure `next`.
    int WordsPen(const std::string& words, char next, int pixels);
    // The figures at `pixels`; null without a font.
    const Figures* FiguresAt(int pixels);
    void DrawQuad(const Texture& texture, const View& view, const GameObject& object, int part, Vec2 size, Vec2 pivot,
                  Color color, Vec3 offset = {});
    // What one active object last came to: its place in the draw order, the behaviours it draws
    // with (looked up when the order is made), and its draw calls while they are current.
    struct Drawing {
        ObjectId id;                // the object it is of; another in the same registry slot starts afresh
        std::uint64_t arranged = 0; // the Arrange that last placed it; an earlier one: not drawn
        float shade = 1;
        std::size_t layer = 0; // its sprite's place in drawLayers_
        const SpriteRenderer* sprite = nullptr;
        const Image* image = nullptr;
        const Slider* slider = nullptr;
        const Text* text = nullptr;
        bool worldCurrent = false; // `world` is what its sprite draws now
        bool uiCurrent = false;    // `ui` is what its image, slider and text draw now
        std::vector<Command> world;
        std::vector<Command> ui;
        std::size_t worldAt = 0; // where `world` lies in the kept list (commands_)
        std::size_t uiAt = 0;    // and `ui`
    };
    // The drawing of a live object, made empty for an object new to its slot.
    Drawing& DrawingOf(const GameObject& object);
    // The drawing of `object` if the last Arrange placed it; nullptr for one not drawn.
    Drawing* ArrangedDrawing(const GameObject& object);
    // Lays out the draw order afresh: the active objects depth first with their shades, the
    // sprites sorted by layer and order. Drawings of objects no longer drawn are dropped.
    void Arrange(const Engine& engine, const GameObject* pressed);
    void ArrangeTree(const GameObject& object, const GameObject* pressed, float shade);
    // What the engine marked as changed, and everything under an object whose transform changed, is
    // to be worked out again.
    void Invalidate(const Engine::Changes& changes);
    void InvalidateTree(const GameObject& object);
    // Works out the draw calls of an object's sprite, or of its image, slider and text.
    void DrawSprite(const GameObject& object, Drawing& drawing, const View& view);
    void DrawUi(const GameObject& object, Drawing& drawing, const View& view);
    // This Draw's calls, from the drawings, working out those not current: the last Draw's list
    // patched in place when `keep` and that can be done, else made afresh.
    void Collect(const View& world, const View& canvas, std::optional<std::size_t> backdrop, bool keep);
    // Works out again the drawings not current into the kept list, each call over the one it had;
    // false when one now makes other calls than before (appeared, went, off the screen), or art was
    // made again: then the list is made afresh.
    bool Patch(const View& world, const View& canvas, std::optional<std::size_t> backdrop);
    // Puts `drawing`'s calls, just worked out into `calls` with the last ones in scratch_, over
    // those at `at` in the kept list, noting what differs.
    bool PatchCalls(const std::vector<Command>& calls, std::size_t at);
    // The index in nodes_ of the last opaque backdrop covering the screen, if any.
    std::optional<std::size_t> Backdrop(const View& view) const;
    // The regions to repaint, empty when nothing changed; the whole screen when `whole`.
    std::vector<SDL_Rect> ChangedRegions(bool whole) const;
    // The last Draw's calls, found by key. Most calls come in the order they came last time, so each
    // is looked for first where the one before it was found; the index of them all is made only
    // when one is not there.
    struct ShownCalls {
        std::size_t next;
        std::unordered_map<CallKey, std::size_t, CallKey::Hash> index;
        std::optional<std::size_t> Find(const SdlRenderer& renderer, CallKey key);
    };
    // The old and new boxes of the calls that differ from the last Draw's, appeared, went or
    // changed places in the stacking order.
    std::vector<SDL_Rect> ChangedBoxes() const;
    // Grows the regions until every copy one touches lies wholly inside it or is cut exactly by its
    // edge (a copy cut there would otherwise be scaled from a shifted source pixel), and joins those
    // that touch. `calls` are this Draw's on the screen, their boxes clipped to it; `exact`
    // remembers, per call, what ClipsExactly said (-1: not asked yet).
    struct Cut {
        SDL_Rect bounds;
        std::size_t index; // in commands_
    };
    void Settle(std::vector<SDL_Rect>& regions, const std::vector<Cut>& calls, std::vector<signed char>& exact) const;
    bool ClipsExactlyAt(std::size_t call, std::vector<signed char>& exact) const;
    // Joins the two regions whose joining adds the least area.
    static void JoinNearest(std::vector<SDL_Rect>& regions);
    void Replay(const std::vector<SDL_Rect>& regions);
    // What of each call a region needs drawn, cut to what later opaque calls leave showing: empty
    // for a call wholly hidden, or one off the region.
    void Uncovered(const SDL_Rect& region, std::vector<SDL_Rect>& clips) const;
    // How many of the first calls are large enough to be kept drawn in the background texture.
    std::size_t BackgroundCount(const std::vector<Command>& commands) const;
    // Whether this Draw's background calls are those the screen shows already.
    bool BackgroundKept() const;
    // A plain box, drawn as a fill rather than a copy.
    bool IsFill(const Command& command) const;
    // Whether this Draw's background calls are all fills, repeated in each region instead of kept
    // in a texture.
    bool PlainBackground() const;
    void BakeBackground();
    void Copy(const Command& command);
    // Whether SDL would scale or turn the copy rather than blit it pixel for pixel.
    static bool Resamples(const Command& command);
    void CopyResampled(const Command& command);
    // Makes `made` the copy of `look`; false when SDL could not.
    bool Make(MadeCopy& made, const Look& look, const Command& command);
    // Whether a look drawn in passing is kept all the same: a small turned one, made at once, which
    // the next chip to fly passes through too.
    static bool KeptInPassing(const Look& look, const MadeCopy& made);
    // Keeps the made copies within kMadeCopyBytes and forgets the looks this Draw did not draw again.
    void TrimMadeCopies();
    MadeCopyMap::iterator EraseMadeCopy(MadeCopyMap::iterator made);
    // Whether a copy cut by a region's edge leaves there exactly the pixels the whole copy would.
    bool ClipsExactly(const Command& command) const;
    void CopyDirect(const Command& command);
    void DrawSlider(const Slider& slider, const Image& track, const View& view, float shade);
    void TrimTexts();

    SDL_Renderer* renderer_;
    std::vector<std::string> drawLayers_;
    int width_ = 0;
    int height_ = 0;
    SdlFonts fonts_;
    Texture white_;
    std::unordered_map<std::string, ArtEntry> art_;
    std::map<const Picture*, PictureEntry> pictures_;
    // By pixel size and text, found without copying the text.
    struct TextOrder {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            return a.first != b.first ? a.first < b.first : std::string_view(a.second) < std::string_view(b.second);
        }
    };
    std::map<std::pair<int, std::string>, TextEntry, TextOrder> texts_;
    std::map<int, Figures> figures_; // by pixel size
    MadeCopyMap madeCopies_;
    std::list<Look> madeOrder_;    // the made copies' looks, least recently drawn first
    std::vector<Look> madeNow_;    // the looks first drawn in this Draw
    std::vector<Look> madeBefore_; // and in the one before
    std::size_t madeCopyBytes_ = 0;
    bool resampledCached_ = false; // this Draw makes copies: it draws at the screen's own pixels
    std::uint64_t draws_ = 0;
    bool textsAdded_ = false;  // texts_ grew in this Draw: only then can it outgrow its budget
    bool keepsPixels_ = false; // the renderer's target holds what was drawn until drawn over
    // This Draw's calls. Kept from Draw to Draw equal to shown_, so a Draw in which the order
    // stayed patches in only the calls of the drawings worked out again.
    std::vector<Command> commands_;
    std::vector<Command> shown_;                // what the screen shows
    bool listKept_ = false;                     // commands_ is shown_, and each drawing's place in it is known
    bool patched_ = false;                      // this Draw patched the kept list
    std::vector<std::size_t> patchedCalls_;     // the places it patched
    std::vector<SDL_Rect> patchedBoxes_;        // the old and new boxes of the calls that differ
    std::vector<Command> scratch_;              // a drawing's calls before it was worked out again
    std::optional<std::size_t> listedBackdrop_; // the backdrop the kept list was made under
    // By registry slot: what each object drawn last came to, kept from Draw to Draw while the
    // engine marks it unchanged.
    std::vector<Drawing> drawings_;
    std::vector<Drawn> nodes_;               // the active objects in drawing order
    std::vector<std::size_t> images_;        // the places in nodes_ of those with an Image
    std::vector<const GameObject*> sprites_; // those with a sprite, in the world's stacking order
    std::uint64_t arrangements_ = 0;
    ObjectId arrangedPressed_; // the control held when the order was made
    ObjectId focused_;         // the button drawn with the focus ring
    Engine::Changes changes_;
    std::vector<Command>* into_ = nullptr; // where Push puts a call
    bool artRemade_ = false;               // art was made again, larger: drawings with the old are stale
    std::vector<SDL_Rect> repainted_;
    bool repaintedWhole_ = false;
    // The felt and the first large copies (the table), drawn once at the screen's size, so a region
    // of it is copied pixel for pixel; none when those are only fills (a screen's backdrop).
    std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> background_{nullptr, SDL_DestroyTexture};
    std::size_t backgroundCount_ = 0;
    bool repaintAll_ = true;                            // nothing drawn yet at this size
    float cameraHalfHeight_ = kDefaultCameraHalfHeight; // the last Draw's
    float textPixelsPerUnit_ = 0;                       // the canvas scale the cached texts were sized at
};
