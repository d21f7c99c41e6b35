// A game with every card in place, as a computer player imagines it when it
// plays a position out: the rules of the engine (TVantGame) on card sets and
// fixed arrays, so that a search can copy and play thousands of games a
// second. It is never the real game: it is built from a seat's view and a
// guess at what that seat cannot see (TDealSampler).
#pragma once

#include "server/bots/CardMask.h"

#include <array>
#include <cstdint>

namespace bots {

class TSimGame
{
public:
    static constexpr int MaxSeats = 6;
    static constexpr int MaxTable = 6;
    static constexpr int HandSize = 6;

    // --- The position (set directly by whoever builds one) -----------------
    int seats = 0;
    std::array<TCardMask, MaxSeats> hands{};
    std::array<std::int8_t, vant::DeckSize> deck{}; // deck[deckTop] is drawn next
    int deckTop = 0;
    int deckEnd = 0;
    std::array<std::int8_t, MaxTable> played{};
    std::array<std::int8_t, MaxTable> killers{}; // -1 while unbeaten
    int tableSize = 0;
    int trumpSuit = -1;
    int sender = 0;
    int defender = 1;
    int limit = 0; // most cards the table may hold in this exchange
    bool firstExchange = false;
    TRules rules;
    TCardMask discarded = 0;
    bool over = false;
    int loser = -1; // once over: the seat left holding cards, -1 for a draw

    // --- Queries -------------------------------------------------------------
    int DeckCount() const { return deckEnd - deckTop; }
    int HandCount(int seat) const { return Count(hands[seat]); }
    int Holders() const;
    TCardMask TableCards() const;
    TCardMask Unbeaten() const;
    // The cards whose number is on the table, played or beating.
    TCardMask TableNumbers() const;
    // The seat of the first unbeaten card, or -1.
    int FirstUnbeaten() const;
    // Opening, adding, or (the defender, with passing) passing the attack on.
    bool CanPlay(int seat, int card) const;
    bool CanKill(int card, int target) const;
    // True when the rules let the seat add cards to this table at all.
    bool MayAdd(int seat) const;
    // The seat after the defender that holds cards.
    int NextAfterDefender() const { return FirstActiveSeat(defender + 1); }

    // --- Moves (each one the rules accept; check first) ----------------------
    void Play(int seat, int card);
    void Kill(int card, int target);
    // The defender ends the exchange: discards a beaten table or picks it up.
    void EndTurn();

    // The first seat holding cards at or after `from` (wrapping), or -1.
    int FirstActiveSeat(int from) const;

private:
    void DrawUp(int firstSeat);
    void StartExchange(int senderSeat);
    // The limit of an exchange against a defender holding `cards`.
    int LimitFor(int cards) const;
    bool CanPass(int card) const;
};

} // namespace bots
