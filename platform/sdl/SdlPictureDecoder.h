#pragma once

#include "platform/services/PictureDecoder.h"

// Decodes PNG pictures with libpng and JPEG pictures with SDL2_image. The size written in the
// picture's header is checked against the cap before anything is decoded, so a small download
// that claims a huge picture costs nothing, and a PNG's chunks must fit in its bytes. libpng's
// warnings and errors go to the log, never to the terminal. Needs no SDL subsystem to be started,
// and keeps no state between calls.
class SdlPictureDecoder : public PictureDecoder {
public:
    std::optional<Picture> Decode(std::string_view bytes) override;
};
