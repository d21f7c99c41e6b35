// A set of cards as 52 bits of one integer (bit n is card index n), so that
// the computer players' searches copy, compare and test hands in a few
// instructions.
#pragma once

#include "server/engine/TRules.h"
#include "server/engine/VantCards.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace bots {

using TCardMask = std::uint64_t;

constexpr TCardMask AllCards = (TCardMask{1} << vant::DeckSize) - 1;

constexpr TCardMask Bit(int card) { return TCardMask{1} << card; }

// The cards the rules' deck holds.
constexpr TCardMask DeckMask(const TRules &rules)
{
    TCardMask deck = 0;
    for (int card = 0; card < vant::DeckSize; ++card)
        if (rules.InDeck(card))
            deck |= Bit(card);
    return deck;
}

constexpr TCardMask SuitMask(int suit)
{
    return suit < 0 ? 0 : TCardMask{0x1FFF} << (suit * vant::SuitSize);
}

// The four cards of one number (0 the two ... 12 the ace).
constexpr TCardMask NumberMask(int number)
{
    return Bit(number) | Bit(13 + number) | Bit(26 + number) | Bit(39 + number);
}

// Every card that beats `card` under the trump suit.
constexpr TCardMask BeatersOf(int card, int trumpSuit)
{
    const int suit = vant::SuitOf(card);
    const TCardMask higher = SuitMask(suit) & ~((Bit(card) << 1) - 1);
    return suit == trumpSuit ? higher : higher | SuitMask(trumpSuit);
}

inline int Count(TCardMask cards) { return std::popcount(cards); }
inline bool Has(TCardMask cards, int card) { return (cards & Bit(card)) != 0; }

// Calls f(card) for every card of the set, lowest index first.
template <typename F>
void ForEach(TCardMask cards, F &&f)
{
    while (cards) {
        f(std::countr_zero(cards));
        cards &= cards - 1;
    }
}

inline TCardMask MaskOf(const std::vector<int> &cards)
{
    TCardMask mask = 0;
    for (int card : cards)
        if (vant::IsCard(card))
            mask |= Bit(card);
    return mask;
}

// What a card is worth to keep: its number, and a suit's worth more for
// trumps. 0 (the two) to 25 (the ace of trumps).
constexpr int Worth(int card, int trumpSuit)
{
    return vant::NumberOf(card) + (vant::SuitOf(card) == trumpSuit ? vant::SuitSize : 0);
}

// The card of the set worth least to keep, lower index on a tie; -1 for none.
inline int Cheapest(TCardMask cards, int trumpSuit)
{
    int best = -1;
    ForEach(cards, [&](int card) {
        if (best < 0 || Worth(card, trumpSuit) < Worth(best, trumpSuit))
            best = card;
    });
    return best;
}

} // namespace bots
