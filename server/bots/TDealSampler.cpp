/*
 * Builds the known part of a seat's game once and deals the rest at random for each guess. The
 * constructor copies hands, table, trump and rules into FKnown, counts the hidden cards of each
 * other hand, of the deck and of the discards, and collects the cards the seat cannot place.
 * Sample shuffles those and deals them in a fixed order: the hands by seat, then the deck's first
 * slots, then the discards.
 */
#include "server/bots/TDealSampler.h"

#include <algorithm>

namespace bots {

TDealSampler::TDealSampler(const TSeatView &view)
{
    TSimGame &game = FKnown;
    game.seats = std::min(static_cast<int>(view.seats.size()), TSimGame::MaxSeats);
    TCardMask placed = MaskOf(view.hand) | MaskOf(view.boneyard);
    for (int seat = 0; seat < game.seats; ++seat) {
        const TSeatInfo &info = view.seats[seat];
        game.hands[seat] = seat == view.me ? MaskOf(view.hand) : MaskOf(info.known);
        placed |= game.hands[seat];
        if (seat != view.me)
            FHidden[seat] = std::max(0, info.count - Count(game.hands[seat]));
    }
    game.tableSize = std::min(static_cast<int>(view.table.size()), TSimGame::MaxTable);
    for (int i = 0; i < game.tableSize; ++i) {
        game.played[i] = static_cast<std::int8_t>(view.table[i].card);
        game.killers[i] = static_cast<std::int8_t>(view.table[i].killingCard < 0 ? -1 : view.table[i].killingCard);
    }
    placed |= game.TableCards();
    FTrumpUnder = view.trumpInDeck;
    if (FTrumpUnder)
        placed |= Bit(view.trumpCard);
    game.trumpSuit = view.TrumpSuit();
    game.sender = std::max(view.sender, 0);
    game.defender = std::max(view.defender, 0);
    game.limit = view.tableLimit;
    game.firstExchange = view.firstExchange;
    game.rules = view.rules;
    game.discarded = MaskOf(view.boneyard);
    game.deckEnd = view.deckCount;
    // With the trump face up, deckCount 5 leaves 4 hidden cards in deck[0..3] and the trump in
    // deck[4].
    FDeckHidden = std::max(0, view.deckCount - (FTrumpUnder ? 1 : 0));
    FDiscardHidden = view.unseenDiscards;
    if (FTrumpUnder)
        game.deck[view.deckCount - 1] = static_cast<std::int8_t>(view.trumpCard);

    FUnplacedMask = DeckMask(view.rules) & ~placed;
    ForEach(FUnplacedMask, [this](int card) { FUnplaced.push_back(card); });
    int places = FDeckHidden + FDiscardHidden;
    for (int hidden : FHidden)
        places += hidden;
    // For example, 10 unplaced cards fit 2 deck places, 3 discards and 5 hidden hand cards.
    FConsistent = places == static_cast<int>(FUnplaced.size()) && view.me >= 0 && game.seats >= 2
        && (!FTrumpUnder || view.deckCount > 0);
}

bool TDealSampler::Determined() const
{
    const int handsWithRoom = static_cast<int>(std::count_if(FHidden.begin(), FHidden.end(), [](int n) { return n > 0; }));
    return FConsistent && FDeckHidden == 0 && FDiscardHidden == 0 && handsWithRoom <= 1;
}

TSimGame TDealSampler::Determination() const
{
    // With no deck or discard places and at most one hand with room, every shuffle deals alike, so
    // a default-seeded generator is enough.
    std::mt19937_64 any;
    return Sample(any);
}

TSimGame TDealSampler::Sample(std::mt19937_64 &random) const
{
    TSimGame game = FKnown;
    std::vector<int> cards = FUnplaced;
    // Fisher-Yates on raw draws: the same guesses for a seed everywhere.
    for (std::size_t i = cards.size(); i > 1; --i)
        std::swap(cards[i - 1], cards[random() % i]);
    auto next = cards.begin();
    for (int seat = 0; seat < game.seats; ++seat)
        for (int n = 0; n < FHidden[seat]; ++n)
            game.hands[seat] |= Bit(*next++);
    for (int i = 0; i < FDeckHidden; ++i)
        game.deck[i] = static_cast<std::int8_t>(*next++);
    for (int i = 0; i < FDiscardHidden; ++i)
        game.discarded |= Bit(*next++);
    return game;
}

} // namespace bots
