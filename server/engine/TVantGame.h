// The rules engine of the reference game server: the registered players, the
// deck, the hands, the cards on the table and the discard pile of one game,
// every move a player can make, and each player's game state document.
//
// Plain C++ with Qt Core for text only: no sockets, no GUI, no clock. Not
// thread-safe: the host serialises every call (one mutex around the object).
// Deterministic for a seed: the same seed and the same calls give the same game.
//
// Cards are card indexes: suit * 13 + number, 0 to 51, number 0 the two and
// 12 the ace; -1 means no card.
#pragma once

#include "server/engine/TRules.h"
#include "server/engine/TSeatView.h"
#include "server/engine/VantCards.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

// A player's role in the current exchange; the numbers travel as `mode`.
enum class TPlayMode : int { Sending = 0, Defending = 1, Other = 2 };

// A registered player: the id the engine gave it and its display name
// (as registered, trimmed).
struct TRegisteredPlayer
{
    int id = 0;
    QString name;
    bool operator==(const TRegisteredPlayer &) const = default;
};

// A seated player's id and hand, in the order the cards came, and the cards
// of it that every player has seen go in (picked up from the table, or the
// trump card drawn) and not come out again.
struct TSeatHand
{
    int id = 0;
    std::vector<int> hand;
    std::vector<int> known;
    bool operator==(const TSeatHand &) const = default;
};

// One name's score of the evening: games lost of games played.
struct TScoreLine
{
    QString name; // as registered when last counted
    int losses = 0;
    int games = 0;
    bool operator==(const TScoreLine &) const = default;
};

// Everything a game holds, to keep it outside the process and put it back
// exactly: the registered players, the position and its rules, the change
// counter, the shuffle generator (so later deals come out as they would
// have) and the evening's score.
struct TVantGameState
{
    std::vector<TRegisteredPlayer> players; // seat order
    int nextId = 1;
    bool dealt = false;
    bool over = false;
    QString loser;
    std::vector<TSeatHand> seats;
    std::vector<int> deck; // top first
    std::vector<int> discard;
    std::vector<int> hiddenDiscard; // the part of the discard pile nobody saw
    std::vector<TTableCard> table;
    int trumpCard = -1;
    int senderId = 0;
    int defenderId = 0;
    int defenderStartCount = 0;
    bool firstExchange = false;
    TRules rules; // of the game dealt
    std::uint64_t revision = 0;
    std::string random; // the generator as the standard library writes it
    std::vector<TScoreLine> scores;
};

// The answer to EndTurn: accepted, or refused with a reason for the player.
struct TEndTurnResult
{
    bool accepted = false;
    QString reason; // empty when accepted
    explicit operator bool() const { return accepted; }
};

// A game position set up directly instead of dealt, for scenario tests and
// for replaying a position. Seats are the first hands.size() registered players.
struct TGameArrangement
{
    std::vector<std::vector<int>> hands; // per seat, in seat order
    std::vector<int> deck;               // top (drawn next) first, bottom last
    int trumpCard = -1;                  // its suit is the trump suit
    std::vector<TTableCard> table;
    int senderSeat = 0;
    int defenderSeat = -1;       // -1: the next seat after the sender holding cards
    int defenderStartCount = -1; // -1: the defender's hand plus its beating cards on the table
    std::vector<std::vector<int>> known; // per seat, cards of its hand the others saw; may be left out
    TRules rules;
    bool firstExchange = false; // the table limit of the first exchange applies
};

class TVantGame
{
public:
    static constexpr int DeckSize = vant::DeckSize;
    static constexpr int HandSize = TRules::HandSize;
    static constexpr int MinPlayers = 2;
    static constexpr int MaxPlayers = 6;
    // The text over the table before the first deal (the document's "loser"
    // member, which is the table's announcement).
    static inline const QString NoGameText = QStringLiteral("Press Deal to start a game");

    using ChangeHandler = std::function<void()>;

    explicit TVantGame(std::uint64_t seed = 0);

    // --- Cards -----------------------------------------------------------
    static int SuitOf(int card) { return vant::SuitOf(card); }
    static int NumberOf(int card) { return vant::NumberOf(card); }
    static bool IsCard(int card) { return vant::IsCard(card); }
    static bool Beats(int card, int target, int trumpSuit) { return vant::Beats(card, target, trumpSuit); }

    // --- Registration ----------------------------------------------------
    // The name with leading and trailing blanks and control characters removed.
    static QString TrimName(const QString &name);
    // The name upper-cased as in document member names: QLocale().toUpper(name).
    static QString NameKey(const QString &name);

    // Registers a player at the end of the seat order. Returns its new id
    // (ids start at 1 and are never reused), or 0 when refused: the trimmed
    // name is empty or already registered (ignoring case, see NameKey).
    // A player registered while a game runs watches it (mode 2, no cards).
    int AddPlayer(const QString &name);
    // Unregisters the player at any time; false when the id is unknown.
    // In a running game its hand goes to the discard pile; if it was the
    // sender or the defender the exchange is called off (the table goes to
    // the discard pile, players draw, the next exchange starts); if fewer
    // than two players then hold cards the game is over.
    bool RemovePlayer(int playerId);
    // The id of the player registered under that name ignoring case, if any.
    std::optional<int> FindPlayer(const QString &name) const;
    // Registered players in seat order.
    const std::vector<TRegisteredPlayer> &Players() const { return FPlayers; }
    // The display name of a registered player; empty for an unknown id.
    QString PlayerName(int playerId) const;

    // --- Rules and the evening's score -------------------------------------
    // The rules of the game dealt (or, before any deal, of the next one).
    const TRules &Rules() const { return FDealt ? FRules : FNextRules; }
    const TRules &NextRules() const { return FNextRules; }
    // The rules the next deal uses; the game under way keeps its own.
    // Returns empty text, or why they cannot be played (then nothing changes).
    QString SetNextRules(const TRules &rules);
    // "36 cards, passing on, only neighbours add, 5 cards at most in the
    // first exchange"; the default rules give "52 cards, no passing on,
    // everyone adds, 6 cards at most in the first exchange".
    static QString RulesText(const TRules &rules);
    // The score of the name (ignoring case): games lost and played since the
    // evening began. A game counts when it ends with a loser or a draw, for
    // everyone dealt in who is still seated.
    TScoreLine Score(const QString &name) const;
    // A fresh evening: every count back to nothing; the players stay.
    void NewEvening();

    // --- Game lifecycle --------------------------------------------------
    // Abandons any game and deals a new one, by the next rules, to the first
    // registered players (six at most, fewer for a short deck), in seat
    // order. Returns empty text when dealt, otherwise the reason ("At least
    // two players are needed to deal"; the old game stays).
    QString Deal();
    // Sets up a position directly, abandoning any game. Cards named nowhere
    // go to the discard pile. Returns empty text, or the reason it is invalid
    // (a card twice or not a card, too few or too many seats or registered
    // players, a bad seat, a killing card that does not beat its card); an
    // invalid arrangement leaves the game as it was.
    QString Arrange(const TGameArrangement &arrangement);
    // Abandons any game: back to no game, as before the first deal.
    void NewGame();

    // --- Moves (answers are empty text when accepted, else the reason) ----
    // Opens the exchange (the sender, empty table) or adds a card of a
    // number already on the table (the sender or an other player; with
    // neighbours adding, the sender or the player after the defender). With
    // passing, the defender's card of the table's value passes the attack on.
    QString PlayCard(int playerId, int card);
    // The defender beats `target`, an unbeaten card on the table, with `card`.
    QString KillCard(int playerId, int card, int target);
    // The defender ends the exchange: discards a fully beaten table and sends
    // next, or picks the table up. Then the players draw.
    TEndTurnResult EndTurn(int playerId);
    // Any of the three, as a computer player names it.
    QString Make(int playerId, const TGameMove &move);

    // The reason each move would be refused now; empty when it is accepted.
    QString CheckPlay(int playerId, int card) const;
    QString CheckKill(int playerId, int card, int target) const;
    QString CheckEndTurn(int playerId) const;
    QString Check(int playerId, const TGameMove &move) const;
    // Every move the rules accept from that player now, plays first (in hand
    // order), then beats (by card, then target), then ending the turn.
    std::vector<TGameMove> LegalMoves(int playerId) const;
    // What that player's seat may know, and its legal moves: all a computer
    // player is given. A player not dealt in gets a view with `me` -1.
    TSeatView SeatView(int playerId) const;

    // --- Queries ---------------------------------------------------------
    bool HasGame() const { return FDealt; }            // dealt or arranged, maybe over
    bool IsRunning() const { return FDealt && !FOver; } // moves are possible
    bool IsOver() const { return FDealt && FOver; }
    // "<name> lost the game", "Nobody lost: a draw", ... once the game is over;
    // empty otherwise.
    const QString &Loser() const { return FLoser; }
    // Ids of the players dealt into the game, in seat order (finished ones too).
    std::vector<int> Seats() const;
    // True for a seated player that still takes part (not finished).
    bool IsActive(int playerId) const;
    TPlayMode Mode(int playerId) const; // Other for everyone without a role
    int Sender() const { return IsRunning() ? FSenderId : 0; }     // 0 when none
    int Defender() const { return IsRunning() ? FDefenderId : 0; } // 0 when none
    // The player the table waits for: the defender while a card on the table
    // is unbeaten, the sender otherwise; 0 when no game runs.
    int CurrentPlayer() const;
    // The hand of a seated player in the order the cards came; empty otherwise.
    std::vector<int> Hand(int playerId) const;
    const std::vector<TTableCard> &Table() const { return FTable; }
    // Deck, top (drawn next) first; the trump card is its bottom card until drawn.
    const std::vector<int> &Deck() const { return FDeck; }
    const std::vector<int> &Discard() const { return FDiscard; }
    // Cards of the discard pile that went there face down (hands of players
    // who left); the rest went there from the table, seen by all.
    const std::vector<int> &HiddenDiscard() const { return FHiddenDiscard; }
    int TrumpCard() const { return FTrumpCard; }
    int TrumpSuit() const { return FTrumpCard < 0 ? -1 : SuitOf(FTrumpCard); }
    // How many cards this exchange may put on the table in all.
    int TableLimit() const;
    // True in the first exchange of a game, where the rules' first limit applies.
    bool FirstExchange() const { return IsRunning() && FFirstExchange; }
    // Every number (0..12) on the table, played or beating, as a bit set.
    std::uint16_t TableNumbers() const;

    // --- Documents -------------------------------------------------------
    // The game state document for the player registered under `name`
    // (ignoring case). Members in order: one "player" + NameKey(name) member
    // per registered player in seat order (the asker's with id, displayname,
    // mode, hand.count, hand.cards sorted by suit with the trumps last and
    // each suit by value; the others with displayname and
    // hand.count), then currentplayer (display name; present only while a
    // game runs), inplay.cards, cardsremaining, cardsdead, trumpcard (-1
    // before a deal), loser once the game is over, and rules (RulesText).
    // Every player member also holds the evening's losses and games. For a
    // name nobody registered the document has no member for it.
    nlohmann::ordered_json Document(const QString &name) const;

    // --- Keeping the game ------------------------------------------------
    TVantGameState State() const;
    // Puts a kept state back, revision included, without counting a change
    // or calling the change handler. Returns empty text, or what makes the
    // state impossible (then the game stays as it was).
    QString Restore(const TVantGameState &state);

    // --- Change notification ----------------------------------------------
    // Grows by one with every change of state (registration, deal, accepted
    // move, removal), never otherwise: the host pushes when it moved.
    std::uint64_t Revision() const { return FRevision; }
    // Called after every change, synchronously, inside the changing call.
    void SetChangeHandler(ChangeHandler handler) { FOnChange = std::move(handler); }

private:
    using TSeat = TSeatHand;

    const TSeat *SeatOf(int playerId) const;
    TSeat *SeatOf(int playerId);
    int SeatIndex(int playerId) const;
    // The first seat holding cards at or after seat index `from` (wrapping), or -1.
    int FirstActiveSeat(int from) const;
    QString CheckRunning() const;
    void ClearGame();
    void StartExchange(int senderSeat);
    // Players draw (from `drawFrom` on, the defender last), then the game
    // ends or the next exchange starts at the first seat holding cards from
    // `nextSenderFrom` on.
    void EndExchange(int nextSenderFrom, int drawFrom, int defenderSeat);
    void DrawUp(int firstSeat, int defenderSeat);
    void CallOffExchange(bool senderLeft, int leftSeat);
    bool CheckGameOver();
    // The seat after the defender that holds cards, wrapping (maybe the sender).
    int NextAfterDefender() const;
    QString CheckPass(const TSeat &seat, int card) const;
    void CountGame(int loserSeat);
    static bool TakeFromHand(TSeat &seat, int card);
    void Changed();
    void AssertCardsAccountedFor() const;

    std::mt19937_64 FRandom;
    // The generator as text, written when it draws (only a deal does), so
    // that keeping the game after each move does not write it out again.
    std::string FRandomText;
    std::vector<TRegisteredPlayer> FPlayers;
    int FNextId = 1;

    bool FDealt = false;
    bool FOver = false;
    QString FLoser;
    std::vector<TSeat> FSeats;
    std::vector<int> FDeck; // top first
    std::vector<int> FDiscard;
    std::vector<int> FHiddenDiscard;
    std::vector<TTableCard> FTable;
    int FTrumpCard = -1;
    int FSenderId = 0;
    int FDefenderId = 0;
    int FDefenderStartCount = 0;
    bool FFirstExchange = false;
    TRules FRules;
    TRules FNextRules;
    std::vector<TScoreLine> FScores; // by name key, in the order first counted

    std::uint64_t FRevision = 0;
    ChangeHandler FOnChange;
};
