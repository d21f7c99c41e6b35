#include "server/bots/THardPlayer.h"

#include "server/bots/SeatChoices.h"
#include "server/bots/TPlayout.h"

#include <algorithm>
#include <cmath>
#include <random>

using namespace bots;

namespace {

// The generator of one choice: the same seed and position give the same
// guesses, however often and in whichever order the player is asked.
std::mt19937_64 GeneratorFor(std::uint64_t seed, const TSeatView &view)
{
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(view.revision), static_cast<std::uint32_t>(view.revision >> 32),
                           static_cast<std::uint32_t>(view.me)};
    return std::mt19937_64(sequence);
}

} // namespace

std::optional<TGameMove> THardPlayer::Choose(const TSeatView &view)
{
    FSamples = 0;
    const std::vector<TChoice> choices = RootChoices(view);
    if (choices.empty())
        return std::nullopt;
    if (choices.size() == 1 && choices.front())
        return choices.front();
    const TDealSampler sampler(view);
    const TChoice tactical = TacticalChoice(view, sampler);
    if (!sampler.Consistent())
        return tactical;
    if (const std::optional<TChoice> perfect = EndgameChoice(view, sampler, choices, FSolver))
        return *perfect;

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + FBudget.time;
    std::mt19937_64 random = GeneratorFor(FSeed, view);
    // Each choice against the rules of thumb's, deal by deal: the sum of the
    // differences in outcome (a loss counts 2, a draw 1) and of their squares.
    const std::size_t prior = std::find(choices.begin(), choices.end(), tactical) - choices.begin();
    std::vector<int> outcome(choices.size());
    std::vector<double> difference(choices.size(), 0);
    std::vector<double> squares(choices.size(), 0);
    while ((FBudget.samples <= 0 || FSamples < FBudget.samples)
           && (FBudget.time.count() <= 0 || Clock::now() < deadline) && !Stopped()) {
        const TSimGame guess = sampler.Sample(random);
        for (std::size_t i = 0; i < choices.size(); ++i) {
            TSimGame game = guess;
            TPassed passed = 0;
            Apply(game, view.me, choices[i], passed);
            // A game that goes round in circles counts as a draw.
            const int loser = PlayOut(game, passed, MaxPlayOutMoves);
            outcome[i] = loser == view.me ? 2 : loser < 0 ? 1 : 0;
        }
        if (prior < choices.size())
            for (std::size_t i = 0; i < choices.size(); ++i) {
                const double d = outcome[i] - outcome[prior];
                difference[i] += d;
                squares[i] += d * d;
            }
        ++FSamples;
    }
    if (prior >= choices.size())
        return tactical;
    // The choice of the rules of thumb stands unless another did better by
    // more than the guesses' own scatter.
    std::size_t best = prior;
    double bestMargin = 0;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const double margin = -difference[i] - Confidence * std::sqrt(squares[i]);
        if (margin > bestMargin) {
            bestMargin = margin;
            best = i;
        }
    }
    return choices[best];
}
