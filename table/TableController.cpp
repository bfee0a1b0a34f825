#include "table/TableController.h"

#include "platform/engine/GameObject.h"
#include "platform/services/Platform.h"
#include "platform/util/Random.h"

void TableController::Start() { InitCard(); }

void TableController::InitCard() {
    listCardView.clear();
    listCardString.clear();
    for (const Sprite& face : gameData->cardSprite) {
        GameObject& card = Instantiate(cardPrefab, deck->worldPosition(), deck);
        card.GetComponent<CardView>()->SetValue(back, face);
    }
}

void TableController::Shuffle(GameObject* tr) {
    // Sattolo's variant: j is always past k, so the permutation is one cycle.
    const int n = tr->ChildCount();
    RandomSource& random = *Platform().random;
    for (int k = 0; k < n - 1; ++k) {
        const int j = random.Range(k + 1, n);
        GameObject* first = tr->GetChild(k);
        GameObject* second = tr->GetChild(j);
        first->SetSiblingIndex(j);
        second->SetSiblingIndex(k);
    }

    // The restack always squares up the deck, whichever pile was shuffled, over the deck's own cards.
    const int count = deck->ChildCount();
    for (int p = 0; p < count; ++p) {
        GameObject* card = deck->GetChild(p);
        const int order = count - 1 - p;
        card->GetComponent<CardView>()->SetLayer(order);
        const Vec3 world = card->worldPosition();
        card->SetWorldPosition({-0.015f * static_cast<float>(order), world.y, world.z});
    }
}

void TableController::LayDeckOnLayerBai() {
    for (int i = 0; i < deck->ChildCount(); ++i) {
        deck->GetChild(i)->GetComponent<SpriteRenderer>()->sortingLayerName = "Bai";
    }
}

void TableController::GatherDeck() {
    for (const Ref<CardView>& card : listCardView) {
        if (card) card->Reset(deck);
    }
    listCardView.clear();
    listCardString.clear();
    for (int i = 0; i < deck->ChildCount(); ++i) {
        GameObject* card = deck->GetChild(i);
        card->localPosition = {0, 0, 0};
        card->localScale = {1, 1, 1};
        card->localRotation = 0;
    }
    Shuffle(deck);
}
