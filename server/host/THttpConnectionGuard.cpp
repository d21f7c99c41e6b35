#include "server/host/THttpConnectionGuard.h"

#include <QHostAddress>
#include <QList>
#include <QTcpSocket>
#include <QTimer>

// What the guard knows of one connection.
struct TGuardedTcpServer::TConnection
{
    QString Machine;
    quint64 Opened = 0; // the order of opening
    // Between two replies:
    qint64 Received = 0; // bytes since the last answer
    QByteArray Head;     // the request line and headers read so far
    bool HeadComplete = false;
    bool CloseAfterReply = false;

    void NextRequest()
    {
        Received = 0;
        Head.clear();
        HeadComplete = false;
        CloseAfterReply = false;
    }
};

bool ClosesAfterReply(const QByteArray &AHead)
{
    const QList<QByteArray> lines = AHead.split('\n');
    if (lines.isEmpty())
        return false;
    bool close = lines.front().trimmed().endsWith("HTTP/1.0");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().compare("connection", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &token : line.mid(colon + 1).split(',')) {
            if (token.trimmed().compare("close", Qt::CaseInsensitive) == 0)
                close = true;
            else if (token.trimmed().compare("keep-alive", Qt::CaseInsensitive) == 0)
                close = false;
        }
    }
    return close;
}

TGuardedTcpServer::TGuardedTcpServer(std::chrono::milliseconds idleTimeout, TMachineKeys machines,
                                     THoldsSeat holdsSeat, QObject *parent)
    : QTcpServer(parent), FIdleTimeout(idleTimeout), FMachines(machines), FHoldsSeat(std::move(holdsSeat))
{
}

int TGuardedTcpServer::OpenConnections(const QString *AMachine) const
{
    int open = 0;
    for (auto it = FConnections.cbegin(); it != FConnections.cend(); ++it)
        if (it.key()->state() != QAbstractSocket::UnconnectedState && (!AMachine || (*it)->Machine == *AMachine))
            ++open;
    return open;
}

bool TGuardedTcpServer::MakeRoom(const QString &ANewcomer)
{
    // Only a connection between requests is closed, never one being answered;
    // a half-sent request is fair game, it holds its slot by trickling.
    QHash<QString, int> open;
    for (auto it = FConnections.cbegin(); it != FConnections.cend(); ++it)
        if (it.key()->state() != QAbstractSocket::UnconnectedState)
            ++open[(*it)->Machine];
    const auto seated = [this](const QString &machine) { return FHoldsSeat && FHoldsSeat(machine); };
    QTcpSocket *oldest = nullptr;
    int most = 0;
    for (auto it = FConnections.cbegin(); it != FConnections.cend(); ++it) {
        QTcpSocket *socket = it.key();
        const QString &machine = (*it)->Machine;
        if (socket->state() == QAbstractSocket::UnconnectedState || (*it)->HeadComplete
            || socket->bytesToWrite() > 0 || seated(machine))
            continue;
        const int count = open.value(machine);
        if (count > most || (count == most && (*it)->Opened < FConnections.value(oldest)->Opened)) {
            oldest = socket;
            most = count;
        }
    }
    // A seat's holder always gets in; anyone else only at the cost of a
    // machine holding more than its share.
    if (!oldest || (!seated(ANewcomer) && most <= open.value(ANewcomer) + 1))
        return false;
    oldest->abort();
    return true;
}

void TGuardedTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        socket->deleteLater();
        return;
    }
    auto connection = std::make_shared<TConnection>();
    connection->Machine = FMachines.KeyOf(socket->peerAddress());
    connection->Opened = FNextOpened++;
    if (OpenConnections(&connection->Machine) >= MaxConnectionsPerAddress
        || (OpenConnections() >= MaxConnections && !MakeRoom(connection->Machine))) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    FConnections.insert(socket, connection);
    connect(socket, &QObject::destroyed, this, [this, socket] { FConnections.remove(socket); });

    // Cut later, from the event loop, so that no handler reads a socket that
    // was closed under it.
    const auto cut = [socket] { QMetaObject::invokeMethod(socket, &QTcpSocket::abort, Qt::QueuedConnection); };
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, cut);
    idle->start(FIdleTimeout);
    // From a request's first byte until its head is complete.
    auto *arriving = new QTimer(socket);
    arriving->setSingleShot(true);
    connect(arriving, &QTimer::timeout, socket, cut);

    // Connected before the HTTP server's own handler, so it sees each chunk
    // before the server reads it; the state starts afresh whenever an answer
    // has left.
    TConnection *state = connection.get();
    connect(socket, &QTcpSocket::readyRead, socket, [socket, state, idle, arriving, cut] {
        idle->start();
        const QByteArray chunk = socket->peek(socket->bytesAvailable());
        if (state->Received == 0 && !chunk.isEmpty())
            arriving->start(RequestTimeout);
        state->Received += chunk.size();
        if (state->Received > MaxRequestBytes) {
            cut();
            return;
        }
        if (!state->HeadComplete) {
            state->Head += chunk;
            const qsizetype end = state->Head.indexOf("\r\n\r\n");
            if (end >= 0) {
                state->HeadComplete = true;
                state->CloseAfterReply = ClosesAfterReply(state->Head.left(end));
                arriving->stop();
            }
        }
    });
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket, state, idle] {
        idle->start();
        if (socket->bytesToWrite() > 0)
            return;
        if (state->CloseAfterReply)
            socket->disconnectFromHost();
        state->NextRequest();
    });
    addPendingConnection(socket);
}
