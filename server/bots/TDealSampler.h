// Guesses at what a seat cannot see, each consistent with all it saw: the
// cards it cannot place (not in its hand, on the table, in the boneyard, or
// seen going into another hand) are dealt at random into the other hands (as
// many as each holds beyond its seen cards), under the deck's face-up trump
// card, and into the face-down discards. Every guess is a whole game
// (TSimGame) that a search can play out.
#pragma once

#include "server/bots/TSimGame.h"
#include "server/engine/TSeatView.h"

#include <random>
#include <vector>

namespace bots {

class TDealSampler
{
public:
    explicit TDealSampler(const TSeatView &view);

    // The position with the cards the seat can place, and nothing else.
    const TSimGame &Known() const { return FKnown; }
    // The cards the seat cannot place.
    TCardMask Unplaced() const { return FUnplacedMask; }
    // True when the counts of the view add up: as many unplaced cards as
    // places for them. Views made by the engine always do.
    bool Consistent() const { return FConsistent; }
    // True when there is only one guess: every card the seat cannot place
    // must be in the one hand that has room for it (the end of a game).
    bool Determined() const;
    // One guess, drawn with `random`; only for a consistent view.
    TSimGame Sample(std::mt19937_64 &random) const;
    // The one guess of a determined view.
    TSimGame Determination() const;

private:
    TSimGame FKnown;
    std::vector<int> FUnplaced;
    TCardMask FUnplacedMask = 0;
    std::array<int, TSimGame::MaxSeats> FHidden{}; // cards of each hand the seat never saw
    int FDeckHidden = 0;  // deck cards above the face-up trump
    int FDiscardHidden = 0;
    bool FTrumpUnder = false;
    bool FConsistent = false;
};

} // namespace bots
