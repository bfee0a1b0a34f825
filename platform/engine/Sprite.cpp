/*
 * Builds a sprite around its own pixels, refusing a picture whose byte count does not fit its
 * dimensions.
 */
#include "platform/engine/Sprite.h"

#include <string>
#include <utility>

#include "platform/util/Log.h"

Sprite Sprite::Create(Picture picture, Vec2 pivot) {
    // Four bytes a pixel, so 2x3 needs 24; a negative size wraps here but the sign tests below
    // refuse it.
    const auto expected = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
    if (picture.width <= 0 || picture.height <= 0 || picture.rgba.size() != expected) {
        LogError("Sprite: a " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                 " picture with " + std::to_string(picture.rgba.size()) + " bytes is not whole; no sprite made");
        return {};
    }
    Sprite sprite;
    sprite.picture = std::make_shared<const Picture>(std::move(picture));
    sprite.pivot = pivot;
    return sprite;
}
