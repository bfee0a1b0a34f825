#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Sprite.h"

class TableController;

// The 52 face images named by card code, in deck order: values 2..14 of each suit, suit by suit.
std::vector<Sprite> CardFaces();
// The image every card shows face down.
Sprite CardBack();
// A card object: an image on the draw layer "Bai" and a CardView.
Template CardTemplate();

// Gives `table` its deck, inside a scene build: the card images, the card template and the deck
// object, which waits off the screen above the table until a hand brings it in.
void BuildDeck(TableController& table);
