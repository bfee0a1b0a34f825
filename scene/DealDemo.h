#pragma once

#include <array>
#include <string>
#include <vector>

#include "cards/PlayerModel.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Ui.h"
#include "seats/CardView.h"
#include "table/TableController.h"

// A preview of the card rules: one deal of two cards to each of six seats and five community
// cards, every seat's hand name and score, and the winners. The window shows it with a button that
// deals again, and the Back key (Escape) quits; poker-sim prints it. It runs no betting and moves
// no money.
class DealDemo : public Behaviour {
public:
    static constexpr int kSeats = 6;

    // Set by BuildDealDemo.
    Ref<TableController> table;
    std::array<Ref<GameObject>, kSeats> seats;
    Ref<GameObject> community;
    std::array<Ref<Text>, kSeats> handNames; // "Ghế 1: Sám Cô"
    std::array<Ref<Text>, kSeats> scores;    // "điểm 31230", and the winners' mark

    // Deals from the top of the deck as at the table: one card per seat per pass, two passes, then
    // the five community cards; evaluates every seat and shows the result face up.
    void Deal();
    // Every card back into the deck, which is gathered and shuffled.
    void Gather();
    // What the deal button does: Gather, then Deal, and a log line that it dealt again.
    void DealAgain();

    // The seats' hands as the last Deal evaluated them, seat 0 first.
    const std::vector<PlayerModel>& Hands() const { return hands_; }
    // The seats holding the best hand (ties share it), in seat order; empty before the first Deal.
    std::vector<int> Winners() const;

protected:
    // Shuffles the deck the table built and makes the first deal.
    void Start() override;
    // The preview has no screen behind it, so Back leaves the game.
    void Update() override;

private:
    std::vector<PlayerModel> hands_;
    std::vector<Ref<CardView>> seatCards_;
};

// The draw layers of the preview, bottom first.
std::vector<std::string> DealDemoDrawLayers();
// Inside a scene build: the table with its deck, the six seats around it, the community row, the
// seats' labels, the preview notice and the "Chia bài" button.
void BuildDealDemo();
