// The push channels: a WebSocket server where each client's channel manager
// keeps one connection (ws://host:port/?managerId=<id>), registers named
// callbacks on channels, and receives pushes that it answers. Messages are the
// JSON texts of docs/PROTOCOL.md. Bad messages get an error message and the
// connection stays; a peer that stops reading is cut off before its unsent
// pushes can pile up, and a peer that stops answering pings is dropped. One
// machine holds at most MaxConnectionsPerMachine connections; when all
// MaxConnections are taken, a client holding a seat still gets one, in place
// of the oldest connection of a client holding none.
#pragma once

#include "server/host/TAddressKey.h"
#include "server/host/TServerJson.h"
#include "server/host/TEventLog.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>

class QTimer;
class QWebSocket;
class QWebSocketServer;

class TPushHub : public QObject
{
    Q_OBJECT
public:
    // Most unsent bytes a connection may hold before it is cut.
    static constexpr qint64 MaxPendingBytes = 256 * 1024;
    static constexpr qint64 MaxMessageBytes = 16 * 1024;
    static constexpr int MaxCallbacks = 16;
    static constexpr int MaxConnections = 256;
    static constexpr int MaxConnectionsPerMachine = 8;

    // True when the client id (a manager id without its "-Update") holds a seat.
    using TSeatHolderQuery = std::function<bool(const QString &clientId)>;

    explicit TPushHub(TEventLog log, TMachineKeys machines = {}, QObject *parent = nullptr);
    void SetSeatHolderQuery(TSeatHolderQuery query) { FIsSeatHolder = std::move(query); }
    ~TPushHub() override;

    // Returns the bound port (0 picks a free one), or 0 when it cannot be bound.
    quint16 Listen(const QHostAddress &address, quint16 port);

    // Runs PingAll every interval, so seats of vanished machines free up.
    void SetPingInterval(int milliseconds);
    // One round of pings: a connection that has not answered the previous
    // round is dropped, every other one is pinged.
    void PingAll();

    // Sends the value to every connection holding a callback on the channel
    // ("callback": null); returns how many connections it went to.
    int Broadcast(const QString &channel, const TServerJson &value);

    // True while a connection whose manager id is the client id followed by
    // "-" and more is open.
    bool IsClientConnected(const QString &clientId) const;

signals:
    // A connection opened or closed.
    void ConnectionsChanged();

private:
    struct TConnection
    {
        QString ManagerId;
        QString Machine;
        quint64 Opened = 0; // the order of opening
        QHash<QString, QString> Callbacks; // callback id -> channel
        bool AwaitingPong = false;
    };

    void Accept();
    // Why a new connection of that manager from that machine is refused;
    // empty when it may open (room made for a seat's holder).
    QString Refusal(const QString &managerId, const QString &machine);
    static QString ClientIdOf(const QString &managerId);
    void Receive(QWebSocket *socket, const QString &message);
    void Drop(QWebSocket *socket);
    // Cuts off a client that does not keep up, with one log line saying why.
    void Abandon(QWebSocket *socket, const QString &reason);
    void Send(QWebSocket *socket, const TServerJson &message);
    void SendError(QWebSocket *socket, const QString &text);

    TEventLog FLog;
    TMachineKeys FMachines;
    TSeatHolderQuery FIsSeatHolder;
    quint64 FNextOpened = 0;
    QWebSocketServer *FServer = nullptr;
    QHash<QWebSocket *, TConnection> FConnections;
    QTimer *FPingTimer = nullptr;
    qint64 FNextPushId = 1;
};
