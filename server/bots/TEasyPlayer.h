// The easy computer player, for beginners: it opens with its cheapest card
// (trumps last), beats the first unbeaten card with the cheapest card that
// beats it and picks up when none does, adds a matching non-trump card on one
// toss out of two (a seeded coin, tossed once per position), never passes an
// attack on, and remembers nothing.
#pragma once

#include "server/bots/TBotPlayer.h"

#include <random>

class TEasyPlayer : public TBotPlayer
{
public:
    explicit TEasyPlayer(std::uint64_t seed) : FRandom(seed) {}

    std::optional<TGameMove> Choose(const TSeatView &view) override;

private:
    std::mt19937_64 FRandom;
    // The position the adding coin was tossed for, and its result.
    std::uint64_t FCoinRevision = 0;
    bool FCoinAdds = false;
};
