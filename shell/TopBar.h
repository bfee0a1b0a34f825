#pragma once

#include "money_view/Money.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Ui.h"
#include "table/TableController.h"

// The playing screen's top bar: the table's stakes ("Cược 10K / 20K": the first and the second
// stake of a hand) and the money kept off the table ("Giữ riêng: 9M"), rewritten in the frame
// either changes.
class TopBar : public Behaviour {
public:
    TopBar() { showsOnly = true; }
    Ref<Text> stakes;
    Ref<Text> reserve;
    Ref<TableController> table;

protected:
    void Update() override;

private:
    Money shownStake_ = -1;
    Money shownReserve_ = -1;
};
