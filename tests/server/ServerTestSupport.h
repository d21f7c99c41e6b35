// Clients for the server's sockets, driven on the test's own event loop (the
// server runs on the same loop, so every wait keeps it turning).
#pragma once

#include "server/host/TServerJson.h"
#include "server/host/TServerOptions.h"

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
// moving at once, seed 11, state kept in memory unless a path is given.
TServerOptions TestOptions(int bots = 0, const QString &statePath = TServerOptions::MemoryState);

struct THttpReply
{
    int Status = 0;  // 0: no reply (connection closed or timed out)
    QByteArray Body;
};

// Sends raw bytes to the port on loopback and reads one HTTP reply; the
// request comes from AFrom (another loopback address is another machine).
THttpReply HttpExchange(quint16 port, const QByteArray &request, const QHostAddress &from = QHostAddress::LocalHost);
THttpReply HttpGet(quint16 port, const QByteArray &path);

// A WebSocket connection made by hand on a plain socket, so that a test
// decides whether it reads, and whether it answers pings.
class TRawPushClient
{
public:
    enum class TOpcode : char { Text = 0x1, Ping = 0x9, Pong = 0xA };

    // The handshake, until it is answered.
    bool Open(quint16 port, const QByteArray &managerId);
    // One masked frame of up to 125 bytes (mask key 0, so the payload reads
    // as it is).
    void Send(TOpcode opcode, const QByteArray &payload);
    // Reads what the hub sends until a frame with that opcode has come;
    // false when none comes.
    bool WaitForFrame(TOpcode opcode);

    QTcpSocket Socket;

private:
    QByteArray FPending;       // read, not yet taken apart
    bool FHandshakeRead = false;
};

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
