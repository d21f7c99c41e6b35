// The end of a game played perfectly: once only two players hold cards and
// the deck is empty (or, between two players, holds only the face-up trump),
// a seat that has kept count knows both hands, and the rest of the game is a
// finite game of perfect information. The solver
// searches it to the end (minimax over the order of moves of TPlayout, with a
// table of positions already valued) within a budget of positions.
#pragma once

#include "server/bots/TPlayout.h"
#include "server/bots/TSimGame.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace bots {

// A choice at the root of a search: a move, or nothing (an attacker passes).
using TChoice = std::optional<TGameMove>;

// Makes the choice of `seat` in the game; a pass marks the seat as passed.
void Apply(TSimGame &game, int seat, const TChoice &choice, TPassed &passed);

class TEndgameSolver
{
public:
    explicit TEndgameSolver(int maxPositions);

    // The index of the best of `choices` for `me`, winning first, then a
    // draw, the `preferred` one among equals (what a player would do who
    // hopes for a mistake when all is lost); none when the game is not such
    // an end game or the search ran past its budget.
    std::optional<std::size_t> Best(const TSimGame &game, int me, const std::vector<TChoice> &choices,
                                    std::size_t preferred);

    // Positions valued by the last search.
    int Positions() const { return FPositions; }

private:
    struct TOutOfBudget
    {
    };

    // A position's 62-bit fingerprint; its value is kept in the two low bits
    // of its slot in the table of valued positions.
    static std::uint64_t Fingerprint(const TSimGame &game, TPassed passed);
    // The slot of the fingerprint: where it is kept, or the free one where it goes.
    std::uint64_t &Slot(std::uint64_t fingerprint);

    // 2: `FMe` wins, 1: a draw, 0: `FMe` loses.
    int Value(const TSimGame &game, TPassed passed);
    int Outcome(const TSimGame &game) const;
    int Child(const TSimGame &game, int seat, const TChoice &choice, TPassed passed);

    int FMaxPositions;
    int FPositions = 0;
    int FMe = 0;
    // Open addressing, twice the budget or more: made once, cleared per search.
    std::vector<std::uint64_t> FValues;
};

} // namespace bots
