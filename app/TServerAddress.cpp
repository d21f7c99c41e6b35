#include "app/TServerAddress.h"

// A host with no port keeps DefaultPort. "example.org:8080" gives host example.org and port 8080.
// "[::1]:16000" gives host ::1 and port 16000.
std::optional<TServerAddress> TServerAddress::Parse(const QString &AText, QString &AError)
{
    TServerAddress address;
    QString portText;
    if (AText.startsWith(u'[')) {
        // An IPv6 address keeps its colons inside brackets.
        const qsizetype close = AText.indexOf(u']');
        // After the closing bracket the only thing allowed is a colon, so "[::1]x" is rejected.
        if (close < 0 || (close + 1 < AText.size() && AText.at(close + 1) != u':')) {
            AError = QStringLiteral("\"%1\" is not [IPv6 address]:port").arg(AText);
            return std::nullopt;
        }
        address.Host = AText.mid(1, close - 1);
        portText = AText.mid(close + 2);
    } else {
        // The last colon splits host from port. An unbracketed "::1" leaves "::" as the host,
        // which the next check rejects.
        const qsizetype colon = AText.lastIndexOf(u':');
        address.Host = colon < 0 ? AText : AText.left(colon);
        portText = colon < 0 ? QString() : AText.mid(colon + 1);
        if (address.Host.contains(u':')) {
            AError = QStringLiteral("\"%1\": write an IPv6 address in brackets, [address]:port").arg(AText);
            return std::nullopt;
        }
    }
    if (address.Host.isEmpty()) {
        AError = QStringLiteral("\"%1\" names no host").arg(AText);
        return std::nullopt;
    }
    // A null port text means no port was written; only then does DefaultPort stay.
    if (!portText.isNull()) {
        bool ok = false;
        address.Port = portText.toInt(&ok);
        if (!ok || address.Port < 1 || address.Port > 65535) {
            AError = QStringLiteral("\"%1\" is not a port from 1 to 65535").arg(portText);
            return std::nullopt;
        }
    }
    return address;
}
