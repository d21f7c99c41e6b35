// Who moves next in an imagined game, and a whole game played out from a
// position with every seat deciding by the rules of thumb (TTactics).
//
// The order of moves is a simplification of the real table, where anyone may
// add at any time: the sender opens; while a card is unbeaten, the defender
// beats, passes the attack on (when the rules allow) or picks up; once all
// are beaten the attackers the rules let add, the sender first, may add; when
// all of them pass, the defender ends the exchange.
#pragma once

#include "server/bots/TSimGame.h"

namespace bots {

// Seats that passed on the table as it is now, as a bit set by seat index:
// they are not asked again until the table changes.
using TPassed = unsigned;

// The attacker asked next, once every card on the table is beaten: the first
// seat from the sender on that holds cards, may add and has not passed; -1
// when there is none (the defender then ends the exchange).
int NextAttacker(const TSimGame &game, TPassed passed);

// Plays to the end; returns the losing seat, -1 for a draw, or -2 when the
// game had not ended after `maxSteps` moves.
int PlayOut(TSimGame &game, TPassed passed = 0, int maxSteps = 2000);

} // namespace bots
