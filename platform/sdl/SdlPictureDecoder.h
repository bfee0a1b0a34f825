#pragma once

#include "platform/services/PictureDecoder.h"

// Decodes PNG pictures with libpng and JPEG pictures with SDL2_image. What a decode may cost is
// bounded before anything is decoded: at most HttpClient::kMaxPictureBytes bytes, a size written in
// the picture's header within the cap (so a small download that claims a huge picture costs
// nothing), a PNG's chunks whole in its bytes and its text left unread, at most kMaxJpegScans
// scans of a JPEG. libpng's warnings and errors go to the log, never to the terminal. Needs no SDL
// subsystem to be started, and keeps no state between calls.
class SdlPictureDecoder : public PictureDecoder {
public:
    // A progressive JPEG is decoded once more for every scan it has: a few bytes each, so a small
    // file could otherwise ask for thousands of passes over a picture of the largest size.
    static constexpr int kMaxJpegScans = 64;

    std::optional<Picture> Decode(std::string_view bytes) override;
};
