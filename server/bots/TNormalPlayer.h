// The normal computer player: the rules of thumb (TTactics) on all its seat
// has seen (the cards gone to the boneyard, the cards others picked up), and
// the end of the game searched to the end once both hands are known.
#pragma once

#include "server/bots/TBotPlayer.h"
#include "server/bots/TEndgameSolver.h"

class TNormalPlayer : public TBotPlayer
{
public:
    static constexpr int EndgamePositions = 60000;

    std::optional<TGameMove> Choose(const TSeatView &view) override;

private:
    bots::TEndgameSolver FSolver{EndgamePositions};
};
