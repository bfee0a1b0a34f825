/*
 * Carries an image by value: its size and its bytes, empty by default.
 */
#pragma once

#include <cstdint>
#include <vector>

struct Picture { int width = 0; int height = 0; std::vector<std::uint8_t> rgba; };
