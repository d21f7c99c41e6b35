// Clients for the server's sockets, driven on the test's own event loop (the
// server runs on the same loop, so every wait keeps it turning).
#pragma once

#include "server/host/TServerJson.h"
#include "server/host/TServerOptions.h"
#include "tests/common/HttpExchange.h"
#include "tests/common/RawPushClient.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QHostAddress>
#include <QTcpSocket>
#include <QWebSocket>
#include <functional>

// The path under which the REST methods are served.
inline const QByteArray Base = "/datasnap/rest/TServerMethods1/";
// Two players' addresses as the registry keeps them (never dialled).
inline const QString Here = QStringLiteral("192.168.1.20");
inline const QString There = QStringLiteral("192.168.1.21");

// A whole server for a test: every port 0 (free ones), computer players
// moving at once, seed 11, state kept in memory unless a path is given, and
// every loopback address a machine of its own (127.0.0.1 the server's).
TServerOptions TestOptions(int bots = 0, const QString &statePath = TServerOptions::MemoryState);

THttpReply HttpGet(quint16 port, const QByteArray &path);

// A push-channel client: one WebSocket connection that keeps every message.
class TPushClient : public QObject
{
public:
    TPushClient(quint16 port, const QString &managerId);

    bool Connected() const { return FSocket.state() == QAbstractSocket::ConnectedState; }
    void Send(const QByteArray &text);
    // Waits until a message satisfies the predicate; returns it, or null.
    TServerJson WaitFor(const std::function<bool(const TServerJson &)> &match, int timeoutMs = 5000);
    // The first kept message of that type, waiting for it.
    TServerJson WaitForType(const char *type, int timeoutMs = 5000);
    QList<TServerJson> &Messages() { return FMessages; }
    QWebSocket &Socket() { return FSocket; }

private:
    QWebSocket FSocket;
    QList<TServerJson> FMessages;
    bool FSettled = false;  // connected, or refused
};
