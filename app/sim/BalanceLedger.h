#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "money_view/Money.h"
#include "platform/services/KeyValueStore.h"
#include "table/TableController.h"

// The human's balance as the rules make it, kept beside the game's own and compared with it after
// every frame and with what the device holds after every save. It starts from the balance on the
// device before the game is joined and moves only by:
// - a hand's result: the human's refund and share of the pot, less what the human put in;
// - leaving a running hand, which forfeits what the other seats matched;
// - what the screens grant: the Start button's and the donation's lift to 1000, a video's reward
//   (or, for a video that paid nothing, a seat of 1000);
// less the cuts to tens of the stack after each of the human's raises (the stakes among them).
// Joining the table, going home and fetching the reserve move nothing.
class BalanceLedger {
public:
    // Starts from the balance the device holds, and watches the game's saves until destroyed.
    BalanceLedger();
    ~BalanceLedger();
    BalanceLedger(const BalanceLedger&) = delete;
    BalanceLedger& operator=(const BalanceLedger&) = delete;

    // What the autoplayer is about to tap, for the moves the table cannot show by itself.
    // A balance below `floor` becomes `floor`: the Start button, a donation.
    void LiftedTo(Money floor);
    // The video offer's watch button: the answer, when it comes, pays a tenth of the hand's bets (or
    // 10000), or leaves 1000 on the seat.
    void VideoAsked(const TableController& table);
    // The betting panel's raise button.
    void Raised() { ++raises_; }

    // True from VideoAsked until the answer has reached the balance.
    bool VideoPending() const { return video_.has_value(); }

    // After every frame: the first rule the frame broke, or empty.
    std::string AfterFrame(const TableController& table);

    Money start() const { return start_; }
    // The lowest and highest balance seen between hands.
    Money low() const { return low_; }
    Money high() const { return high_; }
    // What the human holds between hands as the rules make it.
    Money expected() const { return expected_; }

private:
    // The device's store, the game's way through to it, noting every save of the balance.
    class SaveWatch : public KeyValueStore {
    public:
        KeyValueStore* inner = nullptr;
        std::optional<float> lastSave; // the last "MoneyPlayer" written since it was cleared

        int GetInt(const std::string& key, int absent) override;
        float GetFloat(const std::string& key, float absent) override;
        void SetInt(const std::string& key, int value) override;
        void SetFloat(const std::string& key, float value) override;
        bool HasKey(const std::string& key) override;
    };
    struct VideoOutcomes {
        Money rewarded;
        Money unpaid;
    };

    // Settles a hand that ended this frame, paid or left: the first broken rule, or empty.
    std::string Settle(const TableController& table, Money expected, const char* how);
    // What may be lost to cuts in the hand so far: under 10 for each raise and for a stake.
    Money MostCut() const { return 9 * (raises_ + 1); }

    SaveWatch watch_;
    Money start_ = 0;
    Money expected_ = 0;
    Money atDeal_ = 0;
    Money low_ = 0;
    Money high_ = 0;
    Money raises_ = 0;
    int gameCount_ = 0;
    TableController::Seating seating_ = TableController::Seating::Away;
    std::optional<VideoOutcomes> video_;
};

// The seats that won the hand the table paid last: every seat still in it whose cards equal the
// first winner's.
std::vector<std::size_t> Winners(const TableController& table);
