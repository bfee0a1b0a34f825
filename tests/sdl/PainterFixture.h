#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/sdl/SdlRenderer.h"
#include "tests/sdl/WindowFixture.h"

// A renderer of the scene (SdlRenderer) of its own, drawing the window fixture's engine into a
// 1280 × 720 surface through SDL's software renderer, as the window draws: each Draw repaints only
// what changed since the last.
class PainterFixture : public WindowFixture {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    PainterFixture() {
        if (renderer) painter = std::make_unique<SdlRenderer>(renderer.get(), std::vector<std::string>{});
    }

    void Draw() { painter->Draw(Window().engine(), 0, nullptr); }
    void DrawWhole() { painter->Draw(Window().engine(), 0, nullptr, true); }

    SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888), SDL_FreeSurface};
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer{
        surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr, SDL_DestroyRenderer};
    std::unique_ptr<SdlRenderer> painter;
};
