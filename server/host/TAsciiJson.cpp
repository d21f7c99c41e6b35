/*
 * Writes a JSON value as pure ASCII by walking it recursively. Objects and arrays are written
 * member by member with no whitespace, strings go through WriteString's escaping, and other
 * scalars use the library's own dump.
 */
#include "server/host/TAsciiJson.h"

#include <QString>

namespace {

void WriteString(const std::string &AUtf8, QByteArray &AOut)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    // Invalid UTF-8 cannot come from QString-built values, but a bad byte must
    // never turn a reply into an exception: it is written as U+FFFD.
    const QString text = QString::fromUtf8(AUtf8.data(), static_cast<qsizetype>(AUtf8.size()));
    AOut += '"';
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'"' || unit == u'\\' || unit == u'/') {
            AOut += '\\';
            AOut += static_cast<char>(unit);
        } else if (unit >= 32 && unit <= 126) {
            AOut += static_cast<char>(unit);
        } else {
            AOut += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                AOut += Hex[(unit >> shift) & 0xF];
        }
    }
    AOut += '"';
}

void Write(const TServerJson &AValue, QByteArray &AOut)
{
    switch (AValue.type()) {
    case TServerJson::value_t::object: {
        AOut += '{';
        const char *separator = "";
        for (const auto &[name, member] : AValue.items()) {
            AOut += separator;
            WriteString(name, AOut);
            AOut += ':';
            Write(member, AOut);
            separator = ",";
        }
        AOut += '}';
        break;
    }
    case TServerJson::value_t::array: {
        AOut += '[';
        const char *separator = "";
        for (const TServerJson &element : AValue) {
            AOut += separator;
            Write(element, AOut);
            separator = ",";
        }
        AOut += ']';
        break;
    }
    case TServerJson::value_t::string:
        WriteString(AValue.get_ref<const std::string &>(), AOut);
        break;
    // Strings are never passed to dump, since it could emit raw UTF-8.
    default:
        // Numbers, true, false and null are ASCII as nlohmann writes them.
        AOut += QByteArray::fromStdString(AValue.dump());
        break;
    }
}

} // namespace

QByteArray AsciiJson(const TServerJson &value)
{
    QByteArray out;
    Write(value, out);
    return out;
}
