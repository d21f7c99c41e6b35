/*
 * Cuts a text longer than AMaxLength UTF-16 units to that many and adds an ellipsis, keeping one
 * fewer if the last unit is a high surrogate.
 */
#include "platform/TShownText.h"

QString ShownText(const QString &AText, bool *ACut, qsizetype AMaxLength)
{
    const bool cut = AText.size() > AMaxLength;
    if (ACut)
        *ACut = cut;
    if (!cut)
        return AText;
    qsizetype length = AMaxLength;
    if (AText.at(length - 1).isHighSurrogate())
        --length;
    return AText.left(length) + QChar(0x2026);
}
