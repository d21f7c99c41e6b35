// The house rules a game is played by, chosen when the server starts: the
// deck, passing the attack on, who may add cards, and how many cards the first
// exchange of a game may hold. The defaults are the game as it always was.
// Plain data, shared with the computer players.
#pragma once

#include "server/engine/VantCards.h"

// Who may add cards to the table besides the one who opened it.
enum class TThrowIn { All, Neighbours };

struct TRules
{
    static constexpr int FullDeck = 52;
    static constexpr int HandSize = 6;

    // 52, or the short decks from the six (36) or from the nine (24) up to
    // the ace; card indexes stay those of the full deck.
    int deckSize = FullDeck;
    // While no card on the table is beaten, the defender may pass the attack
    // on to the next player by playing a card of the value on the table.
    bool passing = false;
    // All: everyone but the defender; Neighbours: only the sender and the
    // player after the defender.
    TThrowIn throwIn = TThrowIn::All;
    // The most cards the first exchange of a game may hold (1 to 6).
    int firstLimit = HandSize;

    bool operator==(const TRules &) const = default;

    // The lowest number dealt: 0 the two, 4 the six, 7 the nine.
    constexpr int LowestNumber() const { return deckSize == 36 ? 4 : deckSize == 24 ? 7 : 0; }
    constexpr bool InDeck(int card) const { return vant::IsCard(card) && vant::NumberOf(card) >= LowestNumber(); }
    static constexpr bool ValidDeckSize(int size) { return size == 52 || size == 36 || size == 24; }
    // How many players the deck deals in: six cards each and one left to
    // turn up as the trump.
    constexpr int MaxSeats() const { return (deckSize - 1) / HandSize; }
};
