#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Sprite.h"

// The scene's card images. Each face image is named by its card code; the array's order is the
// deck's order before the first shuffle.
class GameData : public Behaviour {
public:
    std::vector<Sprite> cardSprite;
};
