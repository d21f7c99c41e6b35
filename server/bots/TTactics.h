// The rules of thumb of a sound player, as quick decisions on one seat's
// situation: open with cheap cards and with pairs, keep trumps and high cards
// for when the deck runs out, add cards the defender cannot beat, and pick
// up cheap cards rather than spend a trump on them early. The normal
// computer player plays by them; the hard one imagines every player playing
// by them when it plays positions out.
#pragma once

#include "server/bots/CardMask.h"
#include "server/engine/VantCards.h"

#include <array>
#include <cstdint>

namespace bots {

class TSimGame;

// What the deciding seat knows at the moment of a decision.
struct TSituation
{
    TCardMask hand = 0;
    std::array<std::int8_t, 6> played{};
    std::array<std::int8_t, 6> killers{}; // -1 while unbeaten
    int tableSize = 0;
    int trumpSuit = -1;
    int deckCount = 0;
    int room = 0;                     // cards that may still join the table
    TCardMask defenderMay = AllCards; // cards the defender may hold, for all this seat knows
    int defenderCount = 0;
    int holders = 0; // seats still holding cards, this one included
    TCardMask passCards = 0; // the defender's cards that would pass the attack on

    TCardMask TableNumbers() const;
    TCardMask Unbeaten() const;

    // The situation of `seat` in a simulated game, which knows what left the
    // game and its own hand, and guesses nothing else.
    static TSituation Of(const TSimGame &game, int seat);
};

namespace tactics {

// The card the sender opens an exchange with.
int Open(const TSituation &situation);
// A card an attacker adds to the table, or -1 to add nothing now.
int Add(const TSituation &situation);
// What the defender does with unbeaten cards on the table: pass the attack on
// (Play), beat one (Kill) or pick the table up (EndTurn).
TGameMove Defend(const TSituation &situation);
// True when no card the defender may hold beats `card`.
bool Unbeatable(const TSituation &situation, int card);

} // namespace tactics
} // namespace bots
