// Pictures arrive from the cross-promotion server as bytes anyone could have written. Decoding
// runs on the engine's background worker, but one decode that outlasts a frame still holds up
// every picture queued behind it, so a slow input is a finding just like a crash.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include <SDL_image.h>

#include "fuzz/Finding.h"
#include "platform/sdl/SdlPictureDecoder.h"

namespace {

// A 60 Hz frame is 16.7 ms; the sanitizers and coverage make our own code a few times slower,
// so three frames is the budget. Time on this thread's CPU clock: a busy machine cannot turn a
// quick decode into a finding.
constexpr double kBudgetMs = 50;

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // SDL2_image starts its JPEG loader at the first JPEG and keeps it for the run; started here,
    // it is not taken for a leak of the first input that reaches it.
    IMG_Init(IMG_INIT_JPG);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SdlPictureDecoder decoder;
    const double start = ThreadCpuMs();
    std::optional<Picture> picture = decoder.Decode({reinterpret_cast<const char*>(data), size});
    const double spent = ThreadCpuMs() - start;
    Expect(spent <= kBudgetMs,
           "a decode fits in " + std::to_string(kBudgetMs) + " ms; this one took " + std::to_string(spent) + " ms");
    if (!picture) return 0;
    const int side = PictureDecoder::kMaxPictureSide;
    Expect(picture->width >= 1 && picture->width <= side && picture->height >= 1 && picture->height <= side,
           "a decoded picture is 1x1 to the cap");
    Expect(picture->rgba.size() == static_cast<std::size_t>(picture->width) * picture->height * 4,
           "a decoded picture has 4 bytes for every pixel");
    return 0;
}
