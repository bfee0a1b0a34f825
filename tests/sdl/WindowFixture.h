#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <SDL.h>

#include "platform/engine/Sprite.h"
#include "platform/sdl/SdlArt.h"
#include "platform/sdl/SdlBackend.h"

// A window that needs no display: SDL's dummy video driver and its software renderer, which draws
// the same pixels on every run. The logical screen is 1280 × 720 and the camera, like the UI canvas,
// shows 7.5 units above and below the centre, so a unit is 48 pixels and the origin lies at (640, 360).
class WindowFixture : public testing::Test {
public:
    // The colour of one pixel of a shot; black outside it.
    static SDL_Color At(const SurfacePtr& shot, int x, int y) {
        SDL_Color c{0, 0, 0, 255};
        if (!shot || x < 0 || y < 0 || x >= shot->w || y >= shot->h) return c;
        const auto* row = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch;
        Uint32 pixel = 0;
        std::memcpy(&pixel, row + x * shot->format->BytesPerPixel, shot->format->BytesPerPixel);
        SDL_GetRGB(pixel, shot->format, &c.r, &c.g, &c.b);
        return c;
    }

protected:
    static constexpr float kPixelsPerUnit = 48;
    static constexpr int kCentreX = 640;
    static constexpr int kCentreY = 360;

    WindowFixture() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // The backend, opened on first use with these draw layers.
    SdlBackend& Window(std::vector<std::string> drawLayers = {}) {
        if (!backend_) {
            WindowSettings settings;
            settings.drawLayers = std::move(drawLayers);
            backend_ = std::make_unique<SdlBackend>(std::move(settings));
            EXPECT_TRUE(backend_->IsOpen());
        }
        return *backend_;
    }

    // Runs one frame and returns what it drew.
    SurfacePtr Shoot() {
        const std::string path = testing::TempDir() + "window-fixture-" + std::to_string(getpid()) + ".bmp";
        Window().SetScreenshot(path);
        Window().RunFrame(true);
        SurfacePtr shot(SDL_LoadBMP(path.c_str()), SDL_FreeSurface);
        std::remove(path.c_str());
        EXPECT_TRUE(shot) << SDL_GetError();
        return shot;
    }

    // A picture of one opaque colour, `pixels` square.
    static Sprite Solid(Uint8 r, Uint8 g, Uint8 b, int pixels = 20, Vec2 pivot = {0.5f, 0.5f}) {
        Picture picture{pixels, pixels, {}};
        for (int i = 0; i < pixels * pixels; ++i)
            picture.rgba.insert(picture.rgba.end(), {r, g, b, 255});
        return Sprite::Create(std::move(picture), pivot);
    }

    std::unique_ptr<SdlBackend> backend_;
};

inline bool operator==(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline std::ostream& operator<<(std::ostream& os, SDL_Color c) {
    return os << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
