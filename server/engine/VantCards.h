// The words the rules engine and the computer players share: cards, a card on
// the table, a move. Plain C++, no Qt, so that a computer player can speak
// them without seeing the engine.
//
// Cards are card indexes: suit * 13 + number, 0 to 51, number 0 the two and
// 12 the ace; -1 means no card.
#pragma once

namespace vant {

constexpr int DeckSize = 52;
constexpr int SuitSize = 13;

constexpr int SuitOf(int card) { return card / SuitSize; }
constexpr int NumberOf(int card) { return card % SuitSize; }
constexpr bool IsCard(int card) { return card >= 0 && card < DeckSize; }

// True when `card` beats `target` under trump suit `trumpSuit` (-1: none):
// same suit and higher number, or a trump against a non-trump.
constexpr bool Beats(int card, int target, int trumpSuit)
{
    if (!IsCard(card) || !IsCard(target))
        return false;
    if (SuitOf(card) == SuitOf(target))
        return NumberOf(card) > NumberOf(target);
    return SuitOf(card) == trumpSuit;
}

} // namespace vant

// One card on the table and the card that beat it (-1 while unbeaten).
struct TTableCard
{
    int card = -1;
    int killingCard = -1;
    bool operator==(const TTableCard &) const = default;
};

// One move a player can make: play (open or add) a card, beat a card on the
// table with one, or end the turn (discard a beaten table or pick it up).
struct TGameMove
{
    enum class Kind { Play, Kill, EndTurn };
    Kind kind = Kind::Play;
    int card = -1;   // Play, Kill
    int target = -1; // Kill
    bool operator==(const TGameMove &) const = default;
};
