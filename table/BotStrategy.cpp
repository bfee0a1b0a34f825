// The bots: one decision per turn from the betting round, the bot's hand category, the human's
// category (hidden cards included) and one random draw.
#include "money_view/BettingController.h"
#include "platform/services/Platform.h"
#include "platform/util/Random.h"
#include "table/TableController.h"

namespace {
// The three bounds form two ranges that meet at normal: modest raises are drawn from small to
// normal, strong ones from normal to big. At level 2 that is 50 to 300 and 300 to 500.
struct RaiseBounds {
    Money small, normal, big;
};
// The bots' raise bounds by bet level; the small bound is the level's table stake.
constexpr RaiseBounds kRaiseBounds[] = {
    {10, 100, 200}, {20, 250, 500}, {50, 300, 500}, {100, 500, 1000}, {200, 1000, 2000}, {500, 2500, 5000},
};

bool In(int draw, std::initializer_list<int> draws) {
    return std::find(draws.begin(), draws.end(), draw) != draws.end();
}
} // namespace

// Plays the seat that StepBet left in turn; StepBet calls it only for a seat other than 0, the
// human's. The hand is re-evaluated first because the round methods choose by the model's id.
void TableController::BotBet() {
    playerModels[turn].UpdateCard();
    AIBotBet(countRound, playerModels[turn], *playerViews[turn]);
}

void TableController::AIBotBet(int bettingRound, PlayerModel& pm, PlayerView& pv) {
    // The human's category must be current too, since the last two rounds measure the bot's hand
    // against it.
    playerModels[0].UpdateCard();
    const int human = playerModels[0].id;
    const int level = BettingController::instance->index;
    // A level outside the table leaves small, normal and big as they were.
    if (level >= 0 && level < static_cast<int>(std::size(kRaiseBounds))) {
        small = kRaiseBounds[level].small;
        normal = kRaiseBounds[level].normal;
        big = kRaiseBounds[level].big;
    }
    switch (bettingRound) {
    case 0: BetRound0(pm, pv); break;
    case 1: BetRound1(pm, pv); break;
    case 2: BetRound2(pm, pv, human); break;
    case 3: BetRound3(pm, pv, human); break;
    default: break;
    }
}

// Turns one random number into a weighted draw from 0 to 10: 0 has ten values behind it, 10 has
// only two. The multiples of ten are tested first because the ranges below would swallow them: 20
// gives 9 here, but would otherwise give 3.
int TableController::GetIdBet() {
    const int r = Platform().random->Range(0, 51);
    if (r == 10 || r == 20 || r == 30) return 9;
    if (r == 40 || r == 50) return 10;
    if (r <= 9) return 0;
    if (r <= 16) return 1;
    if (r <= 19) return 2;
    if (r <= 26) return 3;
    if (r <= 29) return 4;
    if (r <= 35) return 5;
    if (r <= 39) return 6;
    if (r <= 45) return 7;
    return 8;
}

void TableController::BetValue(PlayerView& pv, Money value) {
    // The loop closes a round before its third pass, so within a hand every raise reaches Bet.
    if ((round - 1) / static_cast<int>(playerViews.size()) >= 2)
        pv.Follow();
    else
        pv.Bet(value);
}

// Picks a random amount between the bounds, going through float and back to Money, and leaves it
// to BetValue whether it becomes a raise or a follow.
void TableController::RaiseBetween(PlayerView& pv, Money from, Money to) {
    BetValue(pv, FloatToMoney(Platform().random->Range(MoneyToFloat(from), MoneyToFloat(to))));
}

// The bot's cards play no part in this round: draws 2, 5 and 6 raise and the rest follow.
void TableController::BetRound0(PlayerModel&, PlayerView& pv) {
    const int draw = GetIdBet();
    if (In(draw, {2, 5, 6}))
        RaiseBetween(pv, small, normal);
    else
        pv.Follow();
}

void TableController::BetRound1(PlayerModel& pm, PlayerView& pv) {
    const int draw = GetIdBet();
    const int category = pm.id;
    if (category == 0) {
        if (In(draw, {2, 4, 5, 6})) {
            pv.Follow();
            RaiseBetween(pv, small, normal);
        } else if (draw == 10) {
            pv.Follow();
            pv.OffCard();
        } else {
            pv.Follow();
        }
    } else if (category == 1) {
        if (In(draw, {0, 1, 3, 5, 8, 9, 10}))
            RaiseBetween(pv, small, normal);
        else
            pv.Follow();
    } else if (category <= 3) {
        if (draw <= 3)
            pv.Follow();
        else
            RaiseBetween(pv, normal, big);
    } else if (category <= 5) {
        RaiseBetween(pv, normal, big);
    } else if (draw <= 4) {
        // Categories above 5 double both bounds, so level 0 raises between 200 and 400; draws
        // above 4 go all in instead.
        RaiseBetween(pv, 2 * normal, 2 * big);
    } else {
        pv.BetAll();
    }
}

void TableController::BetRound2(PlayerModel& pm, PlayerView& pv, int id_pv0) {
    const int draw = GetIdBet();
    const int category = pm.id;
    // A tie with the human's category stays in, except at category 0, which folds whatever the
    // human holds.
    if (category < id_pv0 || category == 0) {
        pv.OffCard();
    } else if (category == 1) {
        if (draw <= 6)
            pv.Follow();
        else
            RaiseBetween(pv, small, normal);
    } else if (category <= 3) {
        if (draw <= 2)
            pv.Follow();
        else
            RaiseBetween(pv, normal, big);
    } else if (category <= 5) {
        if (draw >= 4)
            RaiseBetween(pv, normal, big);
        else if (draw == 3)
            pv.BetAll();
        else if (draw == 2)
            pv.Follow();
        // 0 and 1: the bot does nothing this turn.
    } else {
        pv.BetAll();
    }
}

void TableController::BetRound3(PlayerModel& pm, PlayerView& pv, int id_pv0) {
    const int draw = GetIdBet();
    const int category = pm.id;
    // Stricter than the round before: a tie folds as well, so the branches below run only for a
    // bot whose category beats the human's.
    if (category <= id_pv0) {
        pv.OffCard();
    } else if (category == 1) {
        if (draw <= 3)
            pv.Follow();
        else if (draw <= 5)
            RaiseBetween(pv, small, normal);
        else
            pv.OffCard();
    } else if (category == 2) {
        if (draw <= 4)
            pv.Follow();
        else
            RaiseBetween(pv, small, normal);
    } else if (category <= 4) {
        if (draw >= 3)
            RaiseBetween(pv, normal, big);
        else if (draw == 2)
            pv.Follow();
        else if (draw == 0)
            pv.BetAll();
        // 1: the bot does nothing this turn.
    } else {
        pv.BetAll();
    }
}
