// The server named on the command line, for networks that block the
// discovery broadcast: HOST, HOST:PORT, or [IPv6]:PORT.
#pragma once

#include <QString>
#include <optional>

struct TServerAddress
{
    static constexpr int DefaultPort = 16000;

    QString Host;
    int Port = DefaultPort;

    // Nothing, with AError set, for a text that names no host or a port
    // outside 1-65535.
    static std::optional<TServerAddress> Parse(const QString &AText, QString &AError);
};
