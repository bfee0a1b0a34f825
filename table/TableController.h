#pragma once

#include <vector>

#include "cards/PlayerModel.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sprite.h"
#include "seats/CardView.h"
#include "table/GameData.h"

// The table engine. For now it owns the deck: 52 card objects built once when the scene starts,
// children of `deck` in sibling order, child 0 on top and dealt next.
class TableController : public Behaviour {
public:
    // Set by the scene.
    Sprite back;
    Ref<GameData> gameData;
    Ref<GameObject> deck;
    Template cardPrefab;

    // The community cards in deal order; every PlayerModel reads listCardString as its own.
    std::vector<Ref<CardView>> listCardView;
    CardList listCardString;

    // Builds the deck: one face-down card object per face image, in image order.
    void InitCard();
    // Shuffles the children of `tr` into a single cycle (no card keeps its place), then restacks
    // the deck: draw orders from the top down to 0, fanned left by 0.015 per card.
    void Shuffle(GameObject* tr);

    // The deck's share of the hand reset comes in two halves, because the seats hand their cards
    // back in between. First: the cards lying in the deck go on the draw layer "Bai"; cards that
    // come back later in the reset keep the layer they had.
    void LayDeckOnLayerBai();
    // Second, once the seats have handed their cards back: the community cards come back too,
    // the community lists are emptied, and the whole deck is squared up and shuffled.
    void GatherDeck();

protected:
    void Start() override;
};
