#pragma once

#include <string>
#include <vector>

#include "scene/SceneParts.h"

// The draw layers of the table scene, bottom first: the felt, the chips, the cards on the table,
// the cards in the deck, and the markers and effects over everything.
std::vector<std::string> TableDrawLayers();

// Inside a scene build: the table itself, with no screens and no services. The table's seats,
// deck, markers, templates, the pot label, the chips, the deal button and the human's betting
// panel; `table->uiController` and `table->nameControler` are left for the caller to wire.
SceneParts BuildTable();

// Inside a scene build: the whole game, the table, the services and the screens over them; the
// start screen shows.
void BuildTableScene();
