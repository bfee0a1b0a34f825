// Pictures arrive from the cross-promotion server as bytes anyone could have written. Decoding
// runs on the engine's background worker, but one decode that stalls holds up every picture queued
// behind it. What a decode may cost is bounded by the decoder's own checks (the size caps, whole
// chunks, text left unread, a number of scans), each tested with the decoder; an input that still
// runs for seconds is caught by the run's time limit (scripts/fuzz.sh, -timeout), which no busy
// machine reaches with a bounded decode.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <SDL_image.h>

#include "fuzz/Finding.h"
#include "platform/sdl/SdlPictureDecoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // SDL2_image starts its JPEG loader at the first JPEG and keeps it for the run; started here,
    // it is not taken for a leak of the first input that reaches it.
    IMG_Init(IMG_INIT_JPG);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SdlPictureDecoder decoder;
    std::optional<Picture> picture = decoder.Decode({reinterpret_cast<const char*>(data), size});
    if (!picture) return 0;
    const int side = PictureDecoder::kMaxPictureSide;
    Expect(picture->width >= 1 && picture->width <= side && picture->height >= 1 && picture->height <= side,
           "a decoded picture is 1x1 to the cap");
    Expect(picture->rgba.size() == static_cast<std::size_t>(picture->width) * picture->height * 4,
           "a decoded picture has 4 bytes for every pixel");
    return 0;
}
