#pragma once

#include <cstdint>
#include <vector>

// A decoded image: `width` × `height` pixels, rows top to bottom, 4 bytes (R, G, B, A) each.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
