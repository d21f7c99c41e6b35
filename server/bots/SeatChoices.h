// A seat's choices as the computer players weigh them, on its view: the
// choices worth weighing now, the choice of the rules of thumb, and the
// perfect choice at the end of a game.
#pragma once

#include "server/bots/TDealSampler.h"
#include "server/bots/TEndgameSolver.h"
#include "server/engine/TSeatView.h"

#include <optional>
#include <vector>

namespace bots {

// The choices worth weighing, all among view.moves: the sender's opening
// cards; an attacker's adding cards and passing; the defender's cards that
// pass the attack on, its ways of beating the first unbeaten card (the
// others wait their turn), and ending the turn. Empty when the seat has
// nothing to do.
std::vector<TChoice> RootChoices(const TSeatView &view);

// What the rules of thumb choose (TTactics), with what the seat has seen.
TChoice TacticalChoice(const TSeatView &view, const TDealSampler &sampler);

// The perfect choice once two players hold cards and the seat knows both
// hands and what is left of the deck (TEndgameSolver); none otherwise, or when
// the solver's search does not reach the end within its budget.
std::optional<TChoice> EndgameChoice(const TSeatView &view, const TDealSampler &sampler,
                                     const std::vector<TChoice> &choices, TEndgameSolver &solver);

} // namespace bots
