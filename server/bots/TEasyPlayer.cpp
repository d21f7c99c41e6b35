#include "server/bots/TEasyPlayer.h"

#include "server/bots/CardMask.h"

#include <algorithm>

using namespace bots;

std::optional<TGameMove> TEasyPlayer::Choose(const TSeatView &view)
{
    if (view.me < 0 || view.sender < 0)
        return std::nullopt;
    const TCardMask hand = MaskOf(view.hand);
    const int trumpSuit = view.TrumpSuit();
    const std::vector<TTableCard> &table = view.table;

    if (view.me == view.defender) {
        if (table.empty())
            return std::nullopt;
        const auto unbeaten = std::find_if(table.begin(), table.end(),
                                           [](const TTableCard &p) { return p.killingCard < 0; });
        if (unbeaten == table.end())
            return TGameMove{TGameMove::Kind::EndTurn};
        const int cheapest = Cheapest(hand & BeatersOf(unbeaten->card, trumpSuit), trumpSuit);
        if (cheapest < 0)
            return TGameMove{TGameMove::Kind::EndTurn}; // picks the table up
        return TGameMove{TGameMove::Kind::Kill, cheapest, unbeaten->card};
    }

    if (table.empty())
        return view.me == view.sender && hand ? std::optional(TGameMove{TGameMove::Kind::Play, Cheapest(hand, trumpSuit)})
                                              : std::nullopt;

    // The cards it may add: of a value on the table, while there is room,
    // and from a seat the house rules let add.
    TCardMask addable = 0;
    for (const TGameMove &move : view.moves)
        if (move.kind == TGameMove::Kind::Play)
            addable |= Bit(move.card);
    const int cheapest = Cheapest(addable, trumpSuit);
    // Trumps are kept back; other matching cards go in on one toss out of two.
    if (cheapest < 0 || vant::SuitOf(cheapest) == trumpSuit)
        return std::nullopt;
    if (FCoinRevision != view.revision) {
        FCoinRevision = view.revision;
        FCoinAdds = FRandom() % 2 == 0;
    }
    if (!FCoinAdds)
        return std::nullopt;
    return TGameMove{TGameMove::Kind::Play, cheapest};
}
