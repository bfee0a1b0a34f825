#pragma once

#include <optional>
#include <string_view>

#include "platform/engine/Picture.h"

// Turns downloaded picture bytes into pixels. A decoder never throws: bytes it cannot read, or a
// picture wider or taller than kMaxPictureSide, give nullopt and a log line saying why. Decode
// runs on the engine's background worker, one call at a time, alongside the main thread: it must
// touch no engine object.
class PictureDecoder {
public:
    // The game downloads icons; a picture this size decodes within a frame's time (2048 took three).
    static constexpr int kMaxPictureSide = 1024;

    virtual ~PictureDecoder() = default;

    // The picture in `bytes` as RGBA8 rows, top row first, 4 bytes per pixel with no padding.
    virtual std::optional<Picture> Decode(std::string_view bytes) = 0;
};
