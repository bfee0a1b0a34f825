/*
 * Supplies the card images and the card template, which BuildDeck hangs on the table together with
 * a new deck object.
 */
#include "scene/CardDeck.h"

#include "cards/CardCode.h"
#include "scene/Widgets.h"
#include "seats/CardView.h"
#include "table/GameData.h"
#include "table/TableController.h"

std::vector<Sprite> CardFaces() {
    std::vector<Sprite> faces;
    // One face is added per code, so an index into DeckCodes is also an index into the faces.
    for (const std::string& code : DeckCodes())
        faces.push_back(SceneImage(code));
    return faces;
}

Sprite CardBack() { return SceneImage("back"); }

Template CardTemplate() {
    return Template{"Card", [](GameObject& card) {
                        card.AddComponent<SpriteRenderer>().sortingLayerName = "Bai";
                        card.AddComponent<CardView>();
                    }};
}

void BuildDeck(TableController& table) {
    GameData& images = NewGameObject("GameData").AddComponent<GameData>();
    images.cardSprite = CardFaces();
    table.gameData = images;
    table.back = CardBack();
    table.cardPrefab = CardTemplate();
    GameObject& deck = NewGameObject("Deck");
    // The highest seat in the demo is at 3.6.
    deck.localPosition = {0, 10, 0};
    table.deck = deck;
}
