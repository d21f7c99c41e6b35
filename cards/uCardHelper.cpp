/*
 * Turns a card index into its suit, rank and English names, both for log lines (DescribeCard) and
 * for speech (SpokenCardName).
 */
#include "cards/uCardHelper.h"

#include <array>

TSuit SuitOfIndex(int index)
{
    // Index 38 gives 38 / 13 = 2, which is Hearts.
    return static_cast<TSuit>(index / 13);
}

int NumberOfIndex(int index)
{
    // Index 38 gives 38 % 13 = 12, "ace", so 38 is the ace of hearts.
    return index % 13;
}

QString SuitToName(TSuit suit)
{
    static const std::array<const char *, 4> names{"clubs", "diamonds", "hearts", "spades"};
    const auto ordinal = static_cast<std::size_t>(suit);
    // An index of 52 to 64 yields suit ordinal 4, which gets the empty name.
    return ordinal < names.size() ? QString::fromLatin1(names[ordinal]) : QString();
}

QString NumberToName(int number)
{
    static const std::array<const char *, 13> names{"two", "three", "four", "five", "six",
                                                    "seven", "eight", "nine", "ten", "jack",
                                                    "queen", "king", "ace"};
    if (number < 0 || number >= static_cast<int>(names.size()))
        return QStringLiteral("undefined");
    return QString::fromLatin1(names[static_cast<std::size_t>(number)]);
}

QString DescribeCard(int index)
{
    // Only negative indexes are caught here. Index 60 gives "ten of  [60]" with an empty suit.
    if (index < 0)
        return QStringLiteral("nil");
    return QStringLiteral("%1 of %2 [%3]")
        .arg(NumberToName(NumberOfIndex(index)), SuitToName(SuitOfIndex(index)))
        .arg(index);
}

QString SpokenCardName(int index)
{
    if (!IsCardIndex(index))
        return {};
    return QStringLiteral("%1 of %2").arg(NumberToName(NumberOfIndex(index)), SuitToName(SuitOfIndex(index)));
}
