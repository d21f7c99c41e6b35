/*
 * Turns a seat's view into the move choices a computer player weighs. RootChoices lists the
 * candidates. TacticalChoice picks one by rules of thumb from a TSituation built out of the view
 * and the sampler's known game. EndgameChoice asks the solver once the deal is determined, passing
 * the tactical pick as the preferred index. A nullopt choice is a pass.
 */
#include "server/bots/SeatChoices.h"

#include "server/bots/TTactics.h"

#include <algorithm>

namespace bots {
namespace {

bool Offered(const TSeatView &view, const TGameMove &move)
{
    return std::find(view.moves.begin(), view.moves.end(), move) != view.moves.end();
}

TSituation SituationOf(const TSeatView &view, const TDealSampler &sampler)
{
    TSituation s;
    const TSimGame &known = sampler.Known();
    s.hand = MaskOf(view.hand);
    s.played = known.played;
    s.killers = known.killers;
    s.tableSize = known.tableSize;
    s.trumpSuit = view.TrumpSuit();
    s.deckCount = view.deckCount;
    // The number of free places left on the table under its limit.
    s.room = view.tableLimit - static_cast<int>(view.table.size());
    s.holders = static_cast<int>(
        std::count_if(view.seats.begin(), view.seats.end(), [](const TSeatInfo &seat) { return seat.count > 0; }));
    // Only the defender collects its offered Play moves into passCards.
    if (view.me == view.defender)
        for (const TGameMove &move : view.moves)
            if (move.kind == TGameMove::Kind::Play)
                s.passCards |= Bit(move.card);
    if (view.defender >= 0 && view.defender < static_cast<int>(view.seats.size())) {
        const TSeatInfo &defender = view.seats[view.defender];
        const TCardMask seen = MaskOf(defender.known);
        // A defender whose every card was seen holds just those.
        s.defenderMay = defender.count > Count(seen) ? seen | sampler.Unplaced() : seen;
        s.defenderCount = defender.count;
    }
    return s;
}

} // namespace

std::vector<TChoice> RootChoices(const TSeatView &view)
{
    std::vector<TChoice> choices;
    if (view.moves.empty())
        return choices;
    if (view.me == view.defender) {
        const auto first = std::find_if(view.table.begin(), view.table.end(),
                                        [](const TTableCard &p) { return p.killingCard < 0; });
        // A defender may kill only the first unbeaten table card. With every table card beaten, no
        // Kill is kept, while its other moves all stay.
        for (const TGameMove &move : view.moves)
            if (move.kind != TGameMove::Kind::Kill || (first != view.table.end() && move.target == first->card))
                choices.emplace_back(move);
        return choices;
    }
    for (const TGameMove &move : view.moves)
        if (move.kind == TGameMove::Kind::Play)
            choices.emplace_back(move);
    // An attacker's candidates are only its plays, plus a pass once the table holds a card; its
    // other move kinds are dropped.
    if (!view.table.empty())
        choices.emplace_back(std::nullopt);
    return choices;
}

TChoice TacticalChoice(const TSeatView &view, const TDealSampler &sampler)
{
    if (view.moves.empty())
        return std::nullopt;
    const TSituation s = SituationOf(view, sampler);
    TChoice choice;
    if (view.me == view.defender)
        choice = s.Unbeaten() ? tactics::Defend(s) : TGameMove{TGameMove::Kind::EndTurn};
    else if (view.table.empty())
        choice = TGameMove{TGameMove::Kind::Play, tactics::Open(s)};
    else if (const int card = tactics::Add(s); card >= 0)
        choice = TGameMove{TGameMove::Kind::Play, card};
    if (!choice || Offered(view, *choice))
        return choice;
    // Never reached while the rules of thumb and the engine agree; a seat
    // that must move still moves.
    if (view.me == view.defender)
        return TGameMove{TGameMove::Kind::EndTurn};
    // With an empty table the attacker takes the first offered move; otherwise it passes.
    return view.table.empty() ? TChoice(view.moves.front()) : std::nullopt;
}

std::optional<TChoice> EndgameChoice(const TSeatView &view, const TDealSampler &sampler,
                                     const std::vector<TChoice> &choices, TEndgameSolver &solver)
{
    if (!sampler.Determined() || choices.empty())
        return std::nullopt;
    // When the tactical pick is not among the choices, find yields the end and preferred equals
    // choices.size().
    const std::size_t preferred =
        std::find(choices.begin(), choices.end(), TacticalChoice(view, sampler)) - choices.begin();
    const std::optional<std::size_t> best = solver.Best(sampler.Determination(), view.me, choices, preferred);
    if (!best)
        return std::nullopt;
    // An outer nullopt means the solver gave no answer; an inner nullopt returned here is a real
    // pass.
    return choices[*best];
}

} // namespace bots
