/*
 * Deals a hand face up to every seat, scores it and marks the winners, with a button to deal
 * again. BuildDealDemo makes the table, seats, labels and button and wires them to one DealDemo.
 * Start shuffles and deals; each press of the button gathers the cards and deals once more. Deal
 * moves cards from the deck to the seats and the community row, gives their names to the hands,
 * then colours cards and labels by what Winners returns.
 */
#include "scene/DealDemo.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Platform.h"
#include "platform/ui/Input.h"
#include "platform/util/Log.h"
#include "scene/CardDeck.h"

namespace {

constexpr int kHoleCards = 2;
constexpr int kCommunityCards = 5;
constexpr Color kWinnerText{1.0f, 0.84f, 0.25f, 1};
constexpr Color kPlainText{1, 1, 1, 1};
// Cards that lost stay readable but step back.
constexpr Color kLosingCard{0.62f, 0.62f, 0.62f, 1};

// Around a portrait table, starting with the player's seat at the bottom and going clockwise.
constexpr Vec3 kSeatPositions[DealDemo::kSeats] = {
    {0, -3.85f, 0}, {-1.55f, -2.15f, 0}, {-1.55f, 1.6f, 0}, {0, 3.6f, 0}, {1.55f, 1.6f, 0}, {1.55f, -2.15f, 0},
};
// The seats' cards are a little smaller than the community row, so six seats fit a portrait screen.
constexpr float kSeatScale = 0.85f;
constexpr Vec3 kCommunityPosition{0, -0.3f, 0};
constexpr float kHoleCardSpacing = 0.54f;
constexpr float kCommunitySpacing = 1.05f;
// How far below a seat the two lines of its label sit.
constexpr float kHandNameDrop = 0.83f;
// Leaves 0.22 between the hand name and the score below it.
constexpr float kScoreDrop = 1.05f;
constexpr int kLabelFontSize = 16;

// Position, rotation and scale are all set relative to the new holder, so nothing remains of where
// the card lay before.
void FaceUp(GameObject& card, GameObject& holder, float x, int order) {
    card.SetParent(&holder);
    card.localPosition = {x, 0, 0};
    card.localRotation = 0;
    card.localScale = {1, 1, 1};
    CardView& view = *card.GetComponent<CardView>();
    view.show = true;
    view.SetLayer(order);
    card.GetComponent<SpriteRenderer>()->sprite = view.up;
}

// Every child must have a SpriteRenderer, as the pointer is used untested; the seats hold only
// cards.
void Tint(GameObject& holder, Color color) {
    for (int i = 0; i < holder.ChildCount(); ++i)
        holder.GetChild(i)->GetComponent<SpriteRenderer>()->color = color;
}

Text& AddText(GameObject& parent, const std::string& name, Vec3 position, std::string line, int fontSize) {
    GameObject& object = NewGameObject(name, &parent);
    object.localPosition = position;
    Text& text = object.AddComponent<Text>();
    text.text = std::move(line);
    text.fontSize = fontSize;
    return text;
}

} // namespace

void DealDemo::Start() {
    table->Shuffle(table->deck);
    Deal();
}

void DealDemo::Update() {
    if (Input::GetBackKeyDown() && Platform().device) Platform().device->Quit();
}

void DealDemo::Deal() {
    GameObject& deck = *table->deck;
    // Two cards for each of six seats and five for the community make 17. The test comes before
    // any change, so a short deck leaves the hands and labels as they were.
    if (deck.ChildCount() < kSeats * kHoleCards + kCommunityCards) {
        LogError("DealDemo: the deck holds " + std::to_string(deck.ChildCount()) + " cards, too few to deal");
        return;
    }
    hands_.clear();
    seatCards_.clear();
    // All hands are given the same community list, which is filled further down.
    for (int s = 0; s < kSeats; ++s)
        hands_.emplace_back(table->listCardString);

    // One card to each seat per pass, so a seat's two cards are six apart in the deck.
    for (int pass = 0; pass < kHoleCards; ++pass) {
        for (int s = 0; s < kSeats; ++s) {
            // FaceUp moves the card to another parent, so child 0 is the next card each time.
            GameObject& card = *deck.GetChild(0);
            // The two cards sit at -0.27 and 0.27, centred on the seat and shrunk with it by its
            // scale.
            FaceUp(card, *seats[s], (pass - 0.5f) * kHoleCardSpacing, pass);
            seatCards_.push_back(card.GetComponent<CardView>());
            hands_[s].AddValue(card.name);
        }
    }
    for (int c = 0; c < kCommunityCards; ++c) {
        GameObject& card = *deck.GetChild(0);
        // Centred on the third card: x runs -2.1, -1.05, 0, 1.05, 2.1.
        FaceUp(card, *community, (c - 2) * kCommunitySpacing, c);
        // These go on the table's lists and not in seatCards_, so the loop in Gather does not
        // touch them.
        table->listCardView.push_back(card.GetComponent<CardView>());
        table->listCardString.push_back(card.name);
    }
    // Must wait until each hand has its two cards and the table's list its five.
    for (PlayerModel& hand : hands_)
        hand.UpdateCard();

    const std::vector<int> winners = Winners();
    for (int s = 0; s < kSeats; ++s) {
        const bool won = std::find(winners.begin(), winners.end(), s) != winners.end();
        // Winners are set to white, not skipped, so a card greyed in an earlier deal does not stay
        // grey.
        Tint(*seats[s], won ? kPlainText : kLosingCard);
        const Color ink = won ? kWinnerText : kPlainText;
        if (Text* name = handNames[s]) {
            name->text = "Ghế " + std::to_string(s + 1) + ": " + std::string(kCategoryNames[hands_[s].id]);
            name->color = ink;
        }
        if (Text* score = scores[s]) {
            score->text = "điểm " + std::to_string(hands_[s].point) + (won ? " — Thắng" : "");
            score->color = ink;
        }
    }
}

void DealDemo::Gather() {
    GameObject* deck = table->deck;
    table->LayDeckOnLayerBai();
    for (Ref<CardView>& card : seatCards_)
        if (card) card->Reset(deck);
    seatCards_.clear();
    table->GatherDeck();
}

// Without the Gather, each deal would leave 17 fewer cards in the deck until Deal refused.
void DealDemo::DealAgain() {
    Gather();
    Deal();
    Log("DealDemo: dealt again");
}

// The first pass finds the best hand, the second collects every hand equal to it, so a tie gives
// several winners: seats 2 and 4 level at the top give {2, 4}.
std::vector<int> DealDemo::Winners() const {
    std::vector<int> winners;
    // Deal fills hands_ for all seats at once, so past this test every seat index is in range.
    if (hands_.empty()) return winners;
    int best = 0;
    for (int s = 0; s < kSeats; ++s)
        if (hands_[s].LonHon(hands_[best])) best = s;
    for (int s = 0; s < kSeats; ++s)
        if (hands_[s].BangNhau(hands_[best])) winners.push_back(s);
    return winners;
}

std::vector<std::string> DealDemoDrawLayers() { return {"Default", "Bai"}; }

void BuildDealDemo() {
    Ref<TableController> table = NewGameObject("Table").AddComponent<TableController>();
    BuildDeck(*table);
    DealDemo& demo = NewGameObject("DealDemo").AddComponent<DealDemo>();
    // Deal uses the table, the seats and the community holder untested, so all must be set before
    // Start runs.
    demo.table = table;
    for (int s = 0; s < DealDemo::kSeats; ++s) {
        GameObject& seat = NewGameObject("Seat" + std::to_string(s + 1));
        seat.localPosition = kSeatPositions[s];
        seat.localScale = {kSeatScale, kSeatScale, 1};
        demo.seats[s] = seat;
    }
    GameObject& community = NewGameObject("Community");
    community.localPosition = kCommunityPosition;
    demo.community = community;

    // The labels hang on the canvas and not on the seats, which keeps them out of the seats' scale
    // and out of Tint's loop.
    GameObject& canvas = NewGameObject("Canvas");
    for (int s = 0; s < DealDemo::kSeats; ++s) {
        const std::string seat = std::to_string(s + 1);
        demo.handNames[s] =
            AddText(canvas, "HandName" + seat, kSeatPositions[s] - Vec3{0, kHandNameDrop, 0}, "", kLabelFontSize);
        demo.scores[s] =
            AddText(canvas, "Score" + seat, kSeatPositions[s] - Vec3{0, kScoreDrop, 0}, "", kLabelFontSize);
    }
    AddText(canvas, "Notice", {-1.5f, 4.7f, 0}, "Xem trước: luật bài", 18).color = {0.85f, 0.93f, 0.87f, 1};

    GameObject& deal = NewGameObject("ChiaBai", &canvas);
    deal.localPosition = {1.85f, 4.62f, 0};
    Image& box = deal.AddComponent<Image>();
    box.size = {1.5f, 0.55f};
    box.color = {0.96f, 0.76f, 0.2f, 1};
    // The listener outlives this function, so it captures a Ref by value.
    Ref<DealDemo> target = demo;
    deal.AddComponent<Button>().onClick.AddListener(demo, [target] { target->DealAgain(); });
    AddText(deal, "Text", {0, 0, 0}, "Chia bài", 20).color = {0.2f, 0.12f, 0.02f, 1};
}
