#include "scene/CardDeck.h"

#include <utility>

#include "cards/PlayerModel.h"
#include "seats/CardView.h"
#include "table/GameData.h"
#include "table/TableController.h"

namespace {
// A scene image: its name is all the game knows of it; the backend supplies the pixels.
Sprite SceneImage(std::string name) {
    Sprite sprite;
    sprite.name = std::move(name);
    return sprite;
}
} // namespace

std::string_view SuitSymbol(char suit) {
    switch (suit) {
    case 'b': return "♠";
    case 'c': return "♥";
    case 'r': return "♦";
    case 't': return "♣";
    default: return "?";
    }
}

std::string CardLabel(const std::string& code) {
    static constexpr std::string_view kFaces[] = {"J", "Q", "K", "A"};
    const int value = PlayerModel::GetValue(code);
    std::string label = value > 10 ? std::string(kFaces[value - 11]) : std::to_string(value);
    return label + std::string(SuitSymbol(PlayerModel::GetType(code)));
}

std::vector<Sprite> CardFaces() {
    std::vector<Sprite> faces;
    for (char suit : kSuits) {
        for (int value = 2; value <= 14; ++value)
            faces.push_back(SceneImage(std::to_string(value) + suit));
    }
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
    deck.localPosition = {0, 10, 0};
    table.deck = deck;
}
