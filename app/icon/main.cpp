/*
 * Checks the arguments, starts SDL_ttf, draws the icon as a surface and passes its pixels to
 * libpng's simplified writer. The exit status is 2 for bad arguments, 1 for a later failure and 0
 * only once the PNG is written.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_ttf.h>
#include <png.h>

#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlIcon.h"
#include "platform/util/Log.h"

// Writes the game's icon as a PNG: `poker-icon PIXELS FILE.png`. The web app's build makes its
// 192 and 512 pixel icons with it. Needs no display.
int main(int argc, char** argv) {
    auto toStderr = AddLogSink(std::make_shared<StderrLogSink>(LogLevel::Warning));
    // atoi gives 0 for text that is no number, so the range test below also catches that.
    const int pixels = argc == 3 ? std::atoi(argv[1]) : 0;
    if (pixels < 16 || pixels > 4096) {
        std::fprintf(stderr, "usage: poker-icon PIXELS FILE.png  (16..4096 pixels)\n");
        return 2;
    }
    if (TTF_Init() != 0) {
        LogError(std::string("poker-icon: SDL_ttf did not start: ") + TTF_GetError());
        return 1;
    }
    int status = 1;
    {
        // This block ends before TTF_Quit, so the fonts and the surface are gone while SDL_ttf
        // still runs.
        SdlFonts fonts;
        const SurfacePtr icon = MakeIcon(pixels, fonts);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(pixels);
        image.height = static_cast<png_uint_32>(pixels);
        image.format = PNG_FORMAT_RGBA;
        // libpng counts the stride in components; at one byte each, the surface's pitch in bytes
        // fits.
        if (icon && png_image_write_to_file(&image, argv[2], 0, icon->pixels, icon->pitch, nullptr))
            status = 0;
        else if (icon)
            LogError(std::string("poker-icon: ") + argv[2] + " was not written: " + image.message);
    }
    TTF_Quit();
    return status;
}
