#pragma once

#include "platform/services/PictureDecoder.h"

// Decodes PNG and JPEG pictures with SDL2_image. The size written in the picture's header is
// checked against the cap before anything is decoded, so a small download that claims a huge
// picture costs nothing. Needs no SDL subsystem to be started.
class SdlPictureDecoder : public PictureDecoder {
public:
    std::optional<Picture> Decode(std::string_view bytes) override;
};
