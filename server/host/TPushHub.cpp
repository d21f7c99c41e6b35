/*
 * Runs the WebSocket server that pushes channel updates to clients. Accept admits sockets,
 * replacing an earlier socket with the same managerId from the same machine and applying the
 * limits in Refusal. Each admitted socket has a TConnection with its manager id, machine key,
 * opening order, callbacks and ping state. Clients register callback and channel pairs by JSON
 * message, and Broadcast pushes once to every connection with a callback on the channel. Drop
 * alone forgets a connection and emits ConnectionsChanged; Abandon aborts first. Send abandons a
 * socket that has too much unsent, and PingAll drops sockets that missed a ping.
 */
#include "server/host/TPushHub.h"

#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>

namespace {

constexpr qsizetype MaxNameLength = 64;

// A member that is a non-empty text of at most MaxNameLength characters.
QString NameMember(const TServerJson &message, const char *member)
{
    const auto it = message.find(member);
    if (it == message.end() || !it->is_string())
        return {};
    const QString text = QString::fromStdString(it->get<std::string>());
    // Size counts UTF-16 units; an over-long text yields an empty string, which callers treat like
    // a missing member.
    return text.size() <= MaxNameLength ? text : QString();
}

} // namespace

TPushHub::TPushHub(TEventLog log, TMachineKeys machines, QObject *parent)
    : QObject(parent), FLog(std::move(log)), FMachines(machines)
{
}

QString TPushHub::ClientIdOf(const QString &managerId)
{
    // The client id is the manager id without its last dash-separated section, so "abc-def-3"
    // gives "abc-def"; IsClientConnected matches the same way by prefix.
    return managerId.section(QLatin1Char('-'), 0, -2);
}

QString TPushHub::Refusal(const QString &managerId, const QString &machine)
{
    if (managerId.isEmpty())
        return QStringLiteral("A managerId is required");
    if (managerId.size() > 2 * MaxNameLength)
        return QStringLiteral("Connection refused");
    // Only admitted connections are counted; the socket being checked is not yet in FConnections.
    const auto ofMachine = std::count_if(FConnections.cbegin(), FConnections.cend(),
                                         [&machine](const TConnection &c) { return c.Machine == machine; });
    if (ofMachine >= MaxConnectionsPerMachine)
        return QStringLiteral("Too many push channels from one machine");
    if (FConnections.size() < MaxConnections)
        return {};
    // Full: a seat's holder takes the place of the oldest anonymous channel.
    const auto seated = [this](const QString &id) { return FIsSeatHolder && FIsSeatHolder(ClientIdOf(id)); };
    // Once the hub is full, only a seat holder's channel can get in, and only by displacing
    // another.
    if (!seated(managerId))
        return QStringLiteral("Connection refused");
    QWebSocket *oldest = nullptr;
    // The lowest Opened among channels whose client holds no seat wins; value(oldest) is reached
    // only once oldest is set.
    for (auto it = FConnections.cbegin(); it != FConnections.cend(); ++it)
        if (!seated(it->ManagerId) && (!oldest || it->Opened < FConnections.value(oldest).Opened))
            oldest = it.key();
    if (!oldest)
        return QStringLiteral("Connection refused");
    // Abandon erases the entry, so the count is back below MaxConnections for the newcomer.
    Abandon(oldest, QStringLiteral("made room for a seat's holder"));
    return {};
}

TPushHub::~TPushHub()
{
    // Sockets go before the server that made them, without signalling a
    // half-destroyed hub.
    for (auto it = FConnections.begin(); it != FConnections.end(); ++it) {
        // Disconnecting first keeps the deleted socket's disconnected signal from calling Drop on
        // a hub that is being destroyed.
        it.key()->disconnect(this);
        delete it.key();
    }
}

quint16 TPushHub::Listen(const QHostAddress &address, quint16 port)
{
    auto *server = new QWebSocketServer(QStringLiteral("VantServer"), QWebSocketServer::NonSecureMode, this);
    // On failure 0 is returned and FServer stays unset; on success the bound port is returned,
    // which matters when port is 0.
    if (!server->listen(address, port)) {
        delete server;
        return 0;
    }
    server->setMaxPendingConnections(MaxConnections);
    FServer = server;
    connect(FServer, &QWebSocketServer::newConnection, this, &TPushHub::Accept);
    return FServer->serverPort();
}

void TPushHub::SetPingInterval(int milliseconds)
{
    if (!FPingTimer) {
        FPingTimer = new QTimer(this);
        connect(FPingTimer, &QTimer::timeout, this, &TPushHub::PingAll);
    }
    // A new interval restarts the timer; zero or a negative value leaves pings off.
    FPingTimer->stop();
    if (milliseconds > 0)
        FPingTimer->start(milliseconds);
}

void TPushHub::Accept()
{
    while (FServer->hasPendingConnections()) {
        QWebSocket *socket = FServer->nextPendingConnection();
        const QString managerId = QUrlQuery(socket->requestUrl()).queryItemValue(QStringLiteral("managerId"),
                                                                                   QUrl::FullyDecoded);
        const QString machine = FMachines.KeyOf(socket->peerAddress());
        // One connection per manager: a manager that reconnects replaces its
        // old connection, which may not have noticed the drop yet (only from
        // the same machine: another cannot close a client's channel so).
        for (auto it = FConnections.cbegin(); it != FConnections.cend(); ++it) {
            // An empty managerId never replaces a connection. The loop breaks at once because Drop
            // erases the entry under the iterator, and Drop does nothing if abort already dropped
            // it through the disconnected signal.
            if (!managerId.isEmpty() && it->ManagerId == managerId && it->Machine == machine) {
                QWebSocket *old = it.key();
                old->abort();
                Drop(old);
                break;
            }
        }
        if (const QString refusal = Refusal(managerId, machine); !refusal.isEmpty()) {
            SendError(socket, refusal);
            // A refused socket is told why and closed, and since it never enters FConnections,
            // Drop ignores it.
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            socket->deleteLater();
            continue;
        }
        socket->setMaxAllowedIncomingMessageSize(MaxMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(MaxMessageBytes);
        // FNextOpened only grows, so Opened orders connections for choosing the oldest in Refusal.
        FConnections.insert(socket, {managerId, machine, FNextOpened++, {}, false});
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &message) { Receive(socket, message); });
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket] { SendError(socket, QStringLiteral("Messages are JSON text")); });
        connect(socket, &QWebSocket::pong, this, [this, socket] {
            // Checked so that operator[] cannot add an entry back for a socket already dropped.
            if (FConnections.contains(socket))
                FConnections[socket].AwaitingPong = false;
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { Drop(socket); });
        if (FLog)
            FLog(QStringLiteral("Push connected %1 from %2").arg(managerId, socket->peerAddress().toString()));
        emit ConnectionsChanged();
    }
}

void TPushHub::Drop(QWebSocket *socket)
{
    // Unknown sockets are ignored, so Drop may be reached twice for one socket, by abort and by an
    // explicit call.
    const auto it = FConnections.find(socket);
    if (it == FConnections.end())
        return;
    if (FLog)
        FLog(QStringLiteral("Push disconnected %1").arg(it->ManagerId));
    FConnections.erase(it);
    socket->disconnect(this);
    socket->deleteLater();
    emit ConnectionsChanged();
}

void TPushHub::Abandon(QWebSocket *socket, const QString &reason)
{
    if (FLog)
        FLog(QStringLiteral("Push connection %1 %2; dropped").arg(FConnections.value(socket).ManagerId, reason));
    socket->abort();
    Drop(socket);
}

void TPushHub::Send(QWebSocket *socket, const TServerJson &message)
{
    // The backlog is checked before the message is added; an abandoned socket does not get it.
    // Broadcast collects its targets first, so this erase does not disturb its loop.
    if (socket->bytesToWrite() > MaxPendingBytes) {
        Abandon(socket, QStringLiteral("is not reading"));
        return;
    }
    socket->sendTextMessage(QString::fromStdString(
        message.dump(-1, ' ', false, TServerJson::error_handler_t::replace)));
}

void TPushHub::SendError(QWebSocket *socket, const QString &text)
{
    Send(socket, TServerJson{{"type", "error"}, {"message", text.toStdString()}});
}

void TPushHub::Receive(QWebSocket *socket, const QString &text)
{
    // Messages that arrive after the socket was dropped are ignored.
    if (!FConnections.contains(socket))
        return;
    TServerJson message;
    try {
        message = serverjson::Parse(text.toStdString());
    } catch (const EServerJsonError &) {
        SendError(socket, QStringLiteral("Message is not JSON"));
        return;
    }
    // A non-object message or one without a usable type gives an empty type, which falls through
    // to the unknown-type error.
    const QString type = message.is_object() ? NameMember(message, "type") : QString();
    TConnection &connection = FConnections[socket];
    if (type == QLatin1String("register")) {
        const QString channel = NameMember(message, "channel");
        const QString callback = NameMember(message, "callback");
        if (channel.isEmpty() || callback.isEmpty())
            return SendError(socket, QStringLiteral("register needs a channel and a callback"));
        // Registering a callback already present replaces its channel without counting against
        // MaxCallbacks.
        if (!connection.Callbacks.contains(callback) && connection.Callbacks.size() >= MaxCallbacks)
            return SendError(socket, QStringLiteral("Too many callbacks"));
        connection.Callbacks.insert(callback, channel);
        if (FLog)
            FLog(QStringLiteral("Push %1 registered %2 on %3").arg(connection.ManagerId, callback, channel));
        Send(socket, TServerJson{{"type", "registered"}, {"callback", callback.toStdString()}});
    } else if (type == QLatin1String("unregister")) {
        const QString callback = NameMember(message, "callback");
        // remove returns how many entries went, so 0 means the callback was never registered.
        if (connection.Callbacks.remove(callback) == 0)
            return SendError(socket, QStringLiteral("Unknown callback"));
        if (FLog)
            FLog(QStringLiteral("Push %1 unregistered %2").arg(connection.ManagerId, callback));
    } else if (type == QLatin1String("answer")) {
        // Answers are only acknowledgements; nothing waits for them, so
        // nothing is kept per push.
    } else {
        SendError(socket, QStringLiteral("Unknown message type"));
    }
}

int TPushHub::Broadcast(const QString &channel, const TServerJson &value)
{
    // The break sends each connection one push even when several of its callbacks name the
    // channel.
    QList<QWebSocket *> targets;
    for (auto it = FConnections.cbegin(); it != FConnections.cend(); ++it) {
        for (const QString &callbackChannel : it->Callbacks) {
            if (callbackChannel == channel) {
                targets.append(it.key());
                break;
            }
        }
    }
    const std::string channelText = channel.toStdString();
    for (QWebSocket *socket : targets) {
        TServerJson push = TServerJson::object();
        push["type"] = "push";
        // Ids grow per message sent, across all channels, not per broadcast.
        push["id"] = FNextPushId++;
        push["channel"] = channelText;
        push["callback"] = nullptr;
        push["value"] = value;
        Send(socket, push);
    }
    if (FLog)
        FLog(QStringLiteral("Push on %1 to %2 connections").arg(channel).arg(targets.size()));
    return static_cast<int>(targets.size());
}

bool TPushHub::IsClientConnected(const QString &clientId) const
{
    if (clientId.isEmpty())
        return false;
    // The dash keeps client "ab" from matching a manager id like "abc-1".
    const QString prefix = clientId + QLatin1Char('-');
    for (const TConnection &connection : FConnections) {
        if (connection.ManagerId.startsWith(prefix))
            return true;
    }
    return false;
}

void TPushHub::PingAll()
{
    // Keys are copied because Abandon erases entries during the loop.
    const QList<QWebSocket *> sockets = FConnections.keys();
    for (QWebSocket *socket : sockets) {
        // A socket still marked from the previous tick has not answered since, so a dead peer is
        // dropped within two intervals.
        if (FConnections.value(socket).AwaitingPong) {
            Abandon(socket, QStringLiteral("did not answer a ping"));
            continue;
        }
        FConnections[socket].AwaitingPong = true;
        socket->ping();
    }
}
