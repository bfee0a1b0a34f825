#pragma once

#include <array>
#include <string>
#include <vector>

#include "cards/PlayerModel.h"
#include "money_view/Money.h"
#include "money_view/TableSide.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Sprite.h"
#include "seats/CardView.h"
#include "seats/PlayerView.h"
#include "table/GameData.h"
#include "table/HandAccount.h"
#include "table/KeptHand.h"
#include "table/TableScreens.h"

// The table engine: the seats in play and their hand models, the deck and the community cards,
// every counter of the game and the hand, and the hand itself from the deal button to the payout:
// stakes and dealing, the betting turn loop, the bots' decisions, the showdown and settlement.
class TableController : public TableSide {
public:
    // The one live table, from its Awake until it is destroyed.
    static TableController* instance;

    // Where the dealer marker stands for each scene position 0..5, beside the seat's turn spot; the
    // scene places them with its seats.
    static constexpr std::array<Vec3, 6> kDealerPoints{Vec3{-2.1f, -4.5f, 0}, {7, -0.9f, 0},      {7, 5.3f, 0},
                                                       {-1.6f, 6.4f, 0},      {-6.71f, 5.86f, 0}, {-6.71f, -0.35f, 0}};
    // The seat that is the human's, and whose win is celebrated.
    static constexpr const char* kHumanSeatName = "Player1";

    // Set by the scene.
    Sprite back;
    Ref<BotIdentities> nameControler;
    Ref<GameData> gameData;
    Ref<GameObject> deck;
    Ref<GameObject> dealer;
    Ref<GameObject> onTurn;
    Ref<GameObject> cardExtend;
    Ref<GameObject> objWinAll;
    Ref<GameObject> vong;
    std::array<Ref<GameObject>, 6> listInfoUI;
    Template cardPrefab;
    Template imWin;
    Template fireWorkPrefab;
    Template btnBetPrefab;
    Template vongPrefab;
    std::array<Ref<PlayerView>, 6> initPlayerViews;
    Ref<TableScreens> uiController;
    Ref<Text> resultLine;                             // who won what, from the showdown to the next deal
    Ref<Text> humanHand;                              // the name of the human's hand from the flop on
    std::array<Vec3, 6> dealerPoints = kDealerPoints; // the dealer marker's points of this layout (scene)

    std::vector<Ref<CardView>> listCardView; // the community cards in deal order
    int numPlayer = 6;
    std::array<Sprite, 5> vongSp; // round marker images: stages 0..3, then the end (scene)
    std::vector<Ref<PlayerView>> playerViews;
    std::vector<PlayerModel> playerModels;
    CardList listCardString; // the community codes in deal order, shared by every model
    int turn = 0;            // the seat whose turn it is; before a round's first step, the seat before it
    int round = 0;           // steps of this betting round, skipped seats included (2 after the stakes)
    int countRound = 0;      // community deals done in this hand: 0 before the flop, 3 after the river
    int idWinner = 0;        // the last showdown's first winner, -1 when none; the next deal starts there
    int turnDealer = 0;      // 1..numPlayer: the dealer marker stands at seat turnDealer - 1
    int nextTurnDealer = 0;  // the second stake seat, (turnDealer + 1) mod numPlayer
    int countVan = 0;        // hands started since this table was set up ("Ván" and the number)
    int vongCount = 0;       // round markers shown in this hand
    int gameCount = 0;       // hands finished since the scene started
    Money money_Total = 0;   // the reserve: the human's money kept off the table
    // What the closed betting rounds of this hand took from the seats' plates into the middle.
    Money gatheredPot = 0;
    Money limitTienCuoc = 0; // the table limit: the most of the human's balance brought to the table
    // The bots' bet sizes for this hand, set as a bot decides.
    Money small = 0;
    Money normal = 0;
    Money big = 0;

    // Game set-up.
    void StartGame(int numPlayer);
    void InitPlayer(int numP);
    void LimitTienCuocTrong1Ban();
    void Reset();
    void CheckMoneyPlayer() override;
    // The human leaves the table: a running hand is folded, with what no other seat matched back
    // on the seat and the balance saved; then the table's sequences and the betting panel's next
    // step end and the chips go.
    void Stop();
    void InitCard();
    void Shuffle(GameObject* tr);
    // The human's whole balance to the device: float(seat money) + float(reserve).
    void SaveMoneyPlayer() override;

    // The hand.
    Sequence BatDau();
    void PosDealerAndBetRound1();
    Sequence PlayerBet(Ref<PlayerView> pl, Money value, float duration);
    Sequence Split();
    Sequence Split(float duration, int playerID);
    Sequence Split(float duration, Vec3 pos, Ref<CardView> card);
    Sequence DoneSplit(float duration);
    Sequence MoveDeck(bool checkPos);
    Sequence NewRound(float duration, int num);
    void DropCard();
    // The round's bets leave the seats' plates for the middle.
    void GatherBets();

    // The betting turn loop.
    Sequence StepBet(float duration) override;
    void PosTurn(int turnP);
    bool CheckTurnBetMoney(int id) const;
    bool CheckEndRound() const;
    // The human has folded, is all-in, or faces only seats that can bet no more and owes nothing:
    // whatever comes, there is no choice left to make in this hand.
    bool HumanHasNothingToDecide() const;

    // The bots.
    void BotBet();
    void AIBotBet(int round, PlayerModel& pm, PlayerView& pv);
    void BetRound0(PlayerModel& pm, PlayerView& pv);
    void BetRound1(PlayerModel& pm, PlayerView& pv);
    void BetRound2(PlayerModel& pm, PlayerView& pv, int id_pv0);
    void BetRound3(PlayerModel& pm, PlayerView& pv, int id_pv0);
    int GetIdBet();
    void BetValue(PlayerView& pv, Money value);

    // The showdown.
    void FinishGame();
    std::vector<Ref<PlayerView>> GetWinner();
    Sequence VongCount();
    Sequence FireWork();
    Sequence CheckMoneyBot();
    void ShowMoneyPlayer(Money money);
    void ScaleMoneyPlayer() override;
    // The result line, until the next deal.
    void ShowResult(const HandAccount& result);
    // The hand, with what each seat got back (`got`, in seat order) and whether the human was among
    // the winners, kept on the device for the history and the statistics.
    void RecordHand(const HandAccount& result, const std::vector<Money>& got, bool humanWon);
    // The human's hand as the cards on the table make it, under the human's cards.
    void ShowHumanHand();

    // Out of money.
    void WatchVideo();
    void Receive10PercentMoney();
    void UpdateMoneyPlayerTemp();
    // What watching a video pays: a tenth of the human's contribution (through single
    // precision), or 10000 when that tenth is below 1000.
    Money VideoReward() const;

    // The human's seat: scene position 0, seat index 0.
    PlayerView& Human() const { return *initPlayerViews[0]; }

    // Where the human is: away from the table (before the first game is set up and after leaving
    // it), seated between hands, or in a hand, from the deal to the payout.
    enum class Seating { Away, Seated, InHand };
    Seating seating() const { return seating_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Bots' random raise between `from` and `to`, drawn as a float.
    void RaiseBetween(PlayerView& pv, Money from, Money to);
    // The scene position of seat index `seat`.
    int ScenePosition(int seat) const;
    void DestroyChildren(GameObject* parent);
    // The debug log's account of one hand, written when it ends: the seats, the cards, the actions
    // and `outcome`, how the pot went.
    void NoteAction(const PlayerView& seat, const std::string& action, Money amount);
    void LogHand(const std::string& outcome);
    // "name amount" for each seat that got money back, in seat order.
    std::string RefundsText(const std::vector<Money>& refunds) const;
    // The showdown's steps: every hand shown, the refunds paid (their chips from `payer`), a
    // winner's share paid and celebrated, and the hand handed over to the screens and services.
    void TurnUpCards();
    void PayRefunds(const PlayerView& payer, const std::vector<Money>& refunds);
    void PayWinner(PlayerView& winner, Money share);
    void HandOver();
    // A hand the human left before it was paid, with the refunds leaving gave: its account in the
    // log and the history.
    void RecordLeftHand(const std::vector<Money>& refunds);
    // What each seat put into the hand, in seat order.
    std::vector<Money> Contributions() const;
    std::size_t SeatIndex(const PlayerView& seat) const;
    // The five cards of each winner's hand, a little above the others.
    void RaiseWinningCards(const std::vector<Ref<PlayerView>>& winners);
    // The result line and the human's hand go with the hand they tell of.
    void HideHandTexts();

    Money humanAtDeal_ = 0; // the human's stack as the hand began
    std::vector<std::string> handActions_;
    // Each seat's actions in this hand, in seat order, for its record.
    std::vector<std::vector<KeptHand::Action>> seatActions_;
    bool noting_ = false;       // the hand's actions go into its account
    bool postingStake_ = false; // the bet being made is a stake seat's, not a choice
    int notedStreet_ = 0;       // the betting round of the last action noted
    Seating seating_ = Seating::Away;
};
