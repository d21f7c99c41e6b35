/*
 * Helpers for the server tests: options for a server on free ports, a plain HTTP GET over
 * HttpExchange, and a WebSocket push client that keeps every text message parsed as JSON. Its
 * waits poll that list while the shared event loop turns, so the server keeps running during them.
 */
#include "ServerTestSupport.h"

#include <QTcpSocket>
#include <QTest>
#include <QUrl>

namespace {

// How long the push client waits for its connection to be settled.
constexpr int TimeoutMs = 5000;

} // namespace

TServerOptions TestOptions(int bots, const QString &statePath)
{
    TServerOptions options;
    options.HttpPort = 0;
    options.PushPort = 0;
    options.DiscoveryPort = 0;
    // Every computer player is made at Normal level.
    options.Bots = std::vector<TBotLevel>(static_cast<std::size_t>(bots), TBotLevel::Normal);
    options.BotDelayMs = 0;
    options.Seed = 11;
    options.StatePath = statePath;
    // Other loopback addresses are other machines, as on a network.
    options.LoopbackMachines = true;
    return options;
}

THttpReply HttpGet(quint16 port, const QByteArray &path)
{
    return HttpExchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

TPushClient::TPushClient(quint16 port, const QString &managerId)
{
    // Either signal ends the constructor's wait, so it returns as soon as the connection is
    // accepted or refused.
    connect(&FSocket, &QWebSocket::connected, this, [this] { FSettled = true; });
    connect(&FSocket, &QWebSocket::disconnected, this, [this] { FSettled = true; });
    connect(&FSocket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        FMessages.append(serverjson::Parse(text.toStdString()));
    });
    QUrl url(QStringLiteral("ws://127.0.0.1/"));
    url.setPort(port);
    // With no managerId the query is left off entirely.
    if (!managerId.isEmpty())
        url.setQuery(QStringLiteral("managerId=") + managerId);
    FSocket.open(url);
    (void)QTest::qWaitFor([this] { return FSettled; }, TimeoutMs);
}

void TPushClient::Send(const QByteArray &text)
{
    FSocket.sendTextMessage(QString::fromUtf8(text));
}

TServerJson TPushClient::WaitFor(const std::function<bool(const TServerJson &)> &match, int timeoutMs)
{
    TServerJson found;
    (void)QTest::qWaitFor([&] {
        // Scans every kept message from the first on each poll, so a match that arrived before the
        // call is found too; callers clear Messages() to see only newer ones.
        for (const TServerJson &message : FMessages) {
            if (match(message)) {
                found = message;
                return true;
            }
        }
        return false;
    }, timeoutMs);
    return found;
}

TServerJson TPushClient::WaitForType(const char *type, int timeoutMs)
{
    return WaitFor([type](const TServerJson &m) { return m.value("type", "") == type; }, timeoutMs);
}
