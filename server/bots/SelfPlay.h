// Whole games between computer players on a simulated clock, the way the
// server's driver runs them: the property tests and the arena play them.
#pragma once

#include "server/bots/TBotPlayer.h"
#include "server/engine/TVantGame.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

struct TSelfPlayResult
{
    bool over = false; // the game ended with a loser or a draw
    int moves = 0;     // accepted moves
    QString loser;     // the game's loser text once over
    int loserSeat = -1; // the seat left holding cards; -1 for a draw or no end
};

// Called after every accepted move, with the game to inspect or to probe.
using TSelfPlayHook = std::function<void(TVantGame &)>;
// Called after every choice of a computer player that had moves to choose
// from, with its seat and how long it thought.
using TThinkHook = std::function<void(int seat, std::chrono::nanoseconds)>;

struct TSelfPlayOptions
{
    int maxMoves = 1000;
    // How long a defender waits, its cards all beaten, before it ends the
    // exchange, so that the others can still add.
    std::chrono::milliseconds endTurnDelay{1000};
    TThinkBudget budget; // of the hard players
    TRules rules;
    TSelfPlayHook afterMove;
    TThinkHook afterThinking;
};

// Registers one computer player per level ("Computer 1", ... in seat order)
// in a game seeded with `seed`, deals, and lets them play until the game is
// over, `maxMoves` moves were made, or nobody can move any more. Each player
// is asked once per position; the moves go through the engine's own calls.
TSelfPlayResult PlaySelfGame(std::uint64_t seed, const std::vector<TBotLevel> &levels,
                             const TSelfPlayOptions &options = {});
