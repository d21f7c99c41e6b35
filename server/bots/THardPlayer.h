// The hard computer player: determinized Monte Carlo search. For each of a
// number of guesses of the deal, consistent with all its seat has seen
// (TDealSampler), it plays every choice worth weighing out to the end of the
// game, every seat then playing by the rules of thumb, and it makes the
// choice that lost least often over all the guesses. Each guess serves every
// choice, so that the choices are compared on the same deals. Once both
// hands are known it searches the end of the game perfectly instead.
#pragma once

#include "server/bots/TBotPlayer.h"
#include "server/bots/TEndgameSolver.h"

#include <cstdint>

class THardPlayer : public TBotPlayer
{
public:
    static constexpr int EndgamePositions = 200000;
    // How many times its own scatter a choice must beat the rules of thumb by.
    static constexpr double Confidence = 1.5;
    // Moves after which an imagined game that has not ended is called a draw.
    static constexpr int MaxPlayOutMoves = 400;

    THardPlayer(std::uint64_t seed, const TThinkBudget &budget) : FSeed(seed), FBudget(budget) {}

    std::optional<TGameMove> Choose(const TSeatView &view) override;

    // Guesses played out by the last choice.
    int Samples() const { return FSamples; }

private:
    std::uint64_t FSeed;
    TThinkBudget FBudget;
    int FSamples = 0;
    bots::TEndgameSolver FSolver{EndgamePositions};
};
