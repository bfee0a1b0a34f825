#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Sprite.h"

class TableController;

// The suit characters of the scene's card codes, in deck order: bích, cơ, rô, tép.
inline constexpr std::string_view kSuits = "bcrt";

// The suit as the player sees it ("♠", "♥", "♦", "♣"); "?" for a character that is no suit.
std::string_view SuitSymbol(char suit);
// A card code as the player reads it: "14b" is "A♠", "10c" is "10♥".
std::string CardLabel(const std::string& code);

// The 52 face images named by card code, in deck order: values 2..14 of each suit, suit by suit.
std::vector<Sprite> CardFaces();
// The image every card shows face down.
Sprite CardBack();
// A card object: an image on the draw layer "Bai" and a CardView.
Template CardTemplate();

// Gives `table` its deck, inside a scene build: the card images, the card template and the deck
// object, which waits off the screen above the table until a hand brings it in.
void BuildDeck(TableController& table);
