#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Sprite.h"

// The scene's card images. Each face image is named by its card code; the array's order is the
// deck's order before the first shuffle.
class GameData : public Behaviour {
public:
    std::vector<Sprite> cardSprite;
};
