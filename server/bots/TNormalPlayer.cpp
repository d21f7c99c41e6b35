/*
 * Chooses a move for one seat: nothing when no move is offered, the endgame solver's pick when it
 * finds one, otherwise the rules of thumb.
 */
#include "server/bots/TNormalPlayer.h"

#include "server/bots/SeatChoices.h"

using namespace bots;

std::optional<TGameMove> TNormalPlayer::Choose(const TSeatView &view)
{
    const std::vector<TChoice> choices = RootChoices(view);
    if (choices.empty())
        return std::nullopt;
    const TDealSampler sampler(view);
    if (const std::optional<TChoice> perfect = EndgameChoice(view, sampler, choices, FSolver))
        return *perfect;
    return TacticalChoice(view, sampler);
}
