/*
 * Splits raw request paths and percent-decodes their segments. Decoding collects bytes first and
 * checks UTF-8 only over the whole segment, so a character written as several %XX escapes decodes
 * as one character.
 */
#include "server/host/TRestPath.h"

#include <QStringDecoder>

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::optional<QString> DecodeSegment(const QByteArray &segment)
{
    QByteArray bytes;
    bytes.reserve(segment.size());
    for (qsizetype i = 0; i < segment.size(); ++i) {
        if (segment.at(i) != '%') {
            bytes.append(segment.at(i));
            continue;
        }
        // The "%" must have two characters after it: a segment ending in "%" or "%4" gives
        // nothing.
        if (i + 2 >= segment.size())
            return std::nullopt;
        const int high = HexValue(segment.at(i + 1));
        const int low = HexValue(segment.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        // For example, "%C3%A9" appends two bytes, which are decoded together as UTF-8 below.
        bytes.append(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Invalid UTF-8 would read as U+FFFD, so two different byte strings
    // could become one name.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QList<QByteArray> SplitRawPath(const QByteArray &rawPath)
{
    QByteArray path = rawPath;
    if (path.startsWith('/'))
        path.remove(0, 1);
    if (path.endsWith('/'))
        path.chop(1);
    // "", "/" and "//" all give no segments; "/a//b" keeps an empty middle segment.
    if (path.isEmpty())
        return {};
    return path.split('/');
}
