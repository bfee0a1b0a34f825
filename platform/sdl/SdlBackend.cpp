#include "platform/sdl/SdlBackend.h"

#include <algorithm>
#include <string_view>

#include <SDL_ttf.h>

#include "platform/sdl/SdlArt.h"
#include "platform/ui/Input.h"
#include "platform/util/Log.h"

namespace {

// A window no taller than the desktop leaves room for, in the scene's proportions. Without a
// desktop (the dummy and offscreen drivers) the window keeps the scene's size, so a screenshot
// has the scene's own pixels.
void FitToDesktop(int& width, int& height) {
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver == "dummy" || driver == "offscreen") return;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0 || height <= usable.h) return;
    const int fitted = usable.h * 9 / 10;
    width = width * fitted / height;
    height = fitted;
}

} // namespace

SdlBackend::Video::~Video() {
    if (!started) return;
    TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SdlBackend::SdlBackend(WindowSettings settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogError(std::string("Window: SDL video did not start: ") + SDL_GetError());
        return;
    }
    if (TTF_Init() != 0) {
        LogError(std::string("Window: SDL_ttf did not start: ") + TTF_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    video_.started = true;
    int width = settings.width, height = settings.height;
    FitToDesktop(width, height);
    window_.reset(SDL_CreateWindow("Poker", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        LogError(std::string("Window: not opened: ") + SDL_GetError());
        return;
    }
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) {
        LogError(std::string("Window: no renderer: ") + SDL_GetError());
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RenderSetLogicalSize(renderer_.get(), settings.width, settings.height);
    painter_ = std::make_unique<SdlRenderer>(renderer_.get(), std::move(settings.drawLayers));
    device_ = std::make_unique<SdlDevice>(window_.get(), settings.reachability);
    lastFrame_ = SDL_GetPerformanceCounter();
}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::RunFrame(bool last) {
    if (!IsOpen() || !running_) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);

    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - lastFrame_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastFrame_ = now;
    engine_.Tick(Time::ToMicros(static_cast<float>(std::min(seconds, static_cast<double>(kMaxFrameSeconds)))));

    if (device_->QuitRequested()) running_ = false;
    painter_->Draw(engine_, device_->CameraHalfHeight());
    if (!screenshot_.empty() && (last || !running_)) SaveScreenshot();
    SDL_RenderPresent(renderer_.get());
    return running_;
}

void SdlBackend::Run(int maxFrames) {
    for (int frame = 1;; ++frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        const bool last = maxFrames > 0 && frame >= maxFrames;
        if (!RunFrame(last) || last) return;
        const double budget = 1.0 / device_->TargetFrameRate();
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                             static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
    }
}

void SdlBackend::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: running_ = false; break;
    case SDL_KEYDOWN:
        if (!event.key.repeat && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
            Input::PressBack();
        break;
    case SDL_MOUSEBUTTONDOWN: {
        if (event.button.button != SDL_BUTTON_LEFT) break;
        const SdlRenderer::Hit hit = painter_->ControlAt(engine_, event.button.x, event.button.y);
        pressed_ = hit.button ? &hit.button->gameObject() : hit.slider ? &hit.slider->gameObject() : nullptr;
        if (hit.slider) Input::DragSlider(hit.slider, hit.sliderValue);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (!pressed_ || !(event.motion.state & SDL_BUTTON_LMASK)) break;
        // Once held, the slider follows the pointer wherever it goes.
        if (Slider* slider = pressed_->GetComponent<Slider>())
            Input::DragSlider(slider, painter_->SliderValueAt(*slider, static_cast<float>(event.motion.x)));
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT) break;
        const SdlRenderer::Hit hit = painter_->ControlAt(engine_, event.button.x, event.button.y);
        if (hit.button && &hit.button->gameObject() == pressed_) Input::Click(hit.button);
        pressed_ = nullptr;
        break;
    }
    default: break;
    }
}

void SdlBackend::SaveScreenshot() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888), SDL_FreeSurface);
    if (!shot ||
        SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGB888, shot->pixels, shot->pitch) != 0 ||
        SDL_SaveBMP(shot.get(), screenshot_.c_str()) != 0) {
        LogError("Window: the screenshot " + screenshot_ + " was not saved: " + SDL_GetError());
        return;
    }
    Log("Window: saved the screenshot " + screenshot_);
}
