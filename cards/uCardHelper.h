// Card identity: a card is one integer, suit * 13 + number; -1 means no card.
#pragma once

#include <QString>
#include <cstdint>

enum class TSuit : std::uint8_t { Clubs, Diamonds, Hearts, Spades };

inline constexpr int CardCount = 52;

// Whether an index names a card of the deck (0 to 51). Any other integer is
// not a card, whatever a document says.
constexpr bool IsCardIndex(int index)
{
    return index >= 0 && index < CardCount;
}

// Truncating division, as the wire's integers are read: -1 gives Clubs.
TSuit SuitOfIndex(int index);
// Remainder with the sign of the index: -1 gives -1.
int NumberOfIndex(int index);
// "clubs" ... "spades"; empty for a value outside the four suits.
QString SuitToName(TSuit suit);
// "two" ... "ace"; "undefined" outside 0..12.
QString NumberToName(int number);
// "<number> of <suit> [<index>]", or "nil" for a negative index.
QString DescribeCard(int index);
// The card as a player says it, "queen of hearts"; empty for no card.
QString SpokenCardName(int index);
