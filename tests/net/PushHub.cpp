/*
 * A WebSocket server on loopback that tests drive from their own thread: Start listens and, for
 * each connection, keeps the socket, the query of its request URL and every text message it sends,
 * parsed to JSON, and it answers a register message at once with registered. Nothing arrives until
 * this thread runs events, which WaitFor does through QTest::qWaitFor. Stop drops the sockets but
 * keeps the messages and queries, so a later Start on the same port adds to them.
 */
#include "tests/net/PushHub.h"

#include <QTest>
#include <gtest/gtest.h>

void PushHub::Start(quint16 APort)
{
    FServer = std::make_unique<QWebSocketServer>(QStringLiteral("test hub"), QWebSocketServer::NonSecureMode);
    EXPECT_TRUE(FServer->listen(QHostAddress::LocalHost, APort)) << FServer->errorString().toStdString();
    // Read back from the server so that a requested port of 0 yields the port actually chosen.
    FPort = FServer->serverPort();
    QObject::connect(FServer.get(), &QWebSocketServer::newConnection, FServer.get(), [this] {
        while (QWebSocket *client = FServer->nextPendingConnection()) {
            // Parented to the server, so resetting FServer frees the socket; FClients holds
            // QPointers, which turn null when that happens.
            client->setParent(FServer.get());
            FClients.append(client);
            // One query is kept per connection, so tests count connections by the length of this
            // list.
            FQueries.append(client->requestUrl().query());
            QObject::connect(client, &QWebSocket::textMessageReceived, client, [this, client](const QString &AText) {
                // A client may echo what it was sent in ways the hub cannot
                // read (a number beyond a double); such a message is kept
                // by that name rather than ending the program.
                TWireJson parsed = TWireJson::parse(AText.toStdString(), nullptr, false);
                // Parsing without exceptions gives a discarded value on bad text; valid JSON that
                // is not an object is wrapped the same way.
                if (!parsed.is_object())
                    parsed = {{"type", "unreadable"}, {"text", AText.toStdString()}};
                FMessages.push_back({client, std::move(parsed)});
                const TWireJson &message = FMessages.back().Message;
                if (message.value("type", "") == "register")
                    client->sendTextMessage(QString::fromStdString(
                        TWireJson{{"type", "registered"}, {"callback", message["callback"]}}.dump()));
            });
        }
    });
}

void PushHub::Stop()
{
    // Returns early when already stopped, so the destructor's call after an explicit Stop does
    // nothing.
    if (!FServer)
        return;
    // Aborted rather than closed, so the client sees the connection drop at once, as when a server
    // goes away.
    for (const auto &client : std::as_const(FClients))
        if (client)
            client->abort();
    FClients.clear();
    FServer->close();
    FServer.reset();
}

int PushHub::OpenConnections() const
{
    int open = 0;
    for (const auto &client : FClients)
        if (client && client->state() == QAbstractSocket::ConnectedState)
            ++open;
    return open;
}

std::vector<TWireJson> PushHub::OfType(const std::string &AType) const
{
    std::vector<TWireJson> found;
    for (const Received &received : FMessages)
        if (received.Message.value("type", "") == AType)
            found.push_back(received.Message);
    return found;
}

bool PushHub::WaitFor(const std::string &AType, const std::function<bool(const TWireJson &)> &APred, int ATimeoutMs) const
{
    // qWaitFor runs events while it polls, so the hub's handlers keep filling FMessages; each poll
    // rescans every message, so one received before the call also satisfies it.
    return QTest::qWaitFor(
        [&] {
            for (const TWireJson &message : OfType(AType))
                if (!APred || APred(message))
                    return true;
            return false;
        },
        ATimeoutMs);
}

void PushHub::SendToAll(const TWireJson &AMessage)
{
    SendTextToAll(QString::fromStdString(AMessage.dump()));
}

void PushHub::SendTextToAll(const QString &AText)
{
    for (const auto &client : std::as_const(FClients))
        if (client && client->state() == QAbstractSocket::ConnectedState)
            client->sendTextMessage(AText);
}
