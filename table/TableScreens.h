#pragma once

#include "money_view/Money.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/ui/Ui.h"

// The screen controller as the table reaches it: UIController (shell/, higher up) is the one
// implementation and the scene hands it to the table. The fields are the screen controller's own.
class TableScreens : public Behaviour {
public:
    // The donation panel's two messages: a gift when nothing is left anywhere, and the way out to
    // the reserve when money waits off the table.
    static constexpr const char* kDonationText = "Hết tiền! Bạn được tài trợ \n$1,000,000";
    static constexpr const char* kLeaveTableText = "Hết tiền! Mời bạn ra ngoài \nđể lấy thêm tiền";

    int current_bet = 0;        // the bet level, 0..5
    Ref<Text> countVan;         // the hand label, "Ván " and the hand number
    Ref<Text> txtDonate;        // the out-of-money message of the donation panel
    Ref<Text> txtMoneyXemVideo; // the rewarded-video offer

    // The lesser of the human seat's money and the table limit of the bet level; writes the limit line.
    virtual Money GetMoneyLimit() = 0;
    // The not-enough-for-the-stake notice.
    virtual void ThongBaoKhongDuTienCuoc() = 0;
    // After `t` seconds (0: the next frame) shows the deal button and clears the chips, or hides it.
    virtual Sequence SetActiveButtonReplay(float t, bool enable) = 0;
    // 2 s after a showdown that left the human broke: the rewarded-video offer.
    virtual Sequence HienThongBaoXemVideoNhanTien() = 0;
};

class PlayerView;

// The bots' names and avatars as the table hands them out: NameController (shell/) implements it.
class BotIdentities : public Behaviour {
public:
    // The next name and avatar from the pools and a stack of 100 table stakes; with `swap`, the
    // seat's info panel shows the change of player.
    virtual void SetValuePlayer(Ref<PlayerView> pv, bool swap) = 0;
    // A broke bot's replacement: a new identity, the old one back to the end of the pools.
    virtual void SwapValuePlayer(Ref<PlayerView> pv) = 0;
};
