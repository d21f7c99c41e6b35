#include "server/host/THttpConnectionGuard.h"

#include <QHostAddress>
#include <QList>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace {

// What the guard knows of one connection between two replies.
struct TRequestState
{
    qint64 Received = 0;  // bytes since the last answer
    QByteArray Head;      // the request line and headers read so far
    bool HeadComplete = false;
    bool CloseAfterReply = false;
};

} // namespace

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

TGuardedTcpServer::TGuardedTcpServer(std::chrono::milliseconds idleTimeout, QObject *parent)
    : QTcpServer(parent), FIdleTimeout(idleTimeout)
{
}

int TGuardedTcpServer::OpenConnections(const QHostAddress *AAddress) const
{
    // Counted from the live sockets rather than kept by signals: the HTTP
    // server may drop every signal connection of a socket it gives up on.
    int open = 0;
    for (const QTcpSocket *socket : findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly)) {
        if (socket->state() != QAbstractSocket::UnconnectedState &&
            (!AAddress || socket->peerAddress().isEqual(*AAddress)))
            ++open;
    }
    return open;
}

void TGuardedTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        socket->deleteLater();
        return;
    }
    const QHostAddress peer = socket->peerAddress();
    // The new socket is among the children already: it counts itself.
    if (OpenConnections() > MaxConnections || OpenConnections(&peer) > MaxConnectionsPerAddress) {
        socket->abort();
        socket->deleteLater();
        return;
    }

    // Cut later, from the event loop, so that no handler reads a socket that
    // was closed under it.
    const auto cut = [socket] { QMetaObject::invokeMethod(socket, &QTcpSocket::abort, Qt::QueuedConnection); };
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, cut);
    idle->start(FIdleTimeout);

    // Connected before the HTTP server's own handler, so it sees each chunk
    // before the server reads it; the state starts afresh whenever an answer
    // has left.
    auto state = std::make_shared<TRequestState>();
    connect(socket, &QTcpSocket::readyRead, socket, [socket, state, idle, cut] {
        idle->start();
        const QByteArray chunk = socket->peek(socket->bytesAvailable());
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
            }
        }
    });
    connect(socket, &QTcpSocket::bytesWritten, socket, [socket, state, idle] {
        idle->start();
        if (socket->bytesToWrite() > 0)
            return;
        if (state->CloseAfterReply)
            socket->disconnectFromHost();
        *state = TRequestState();
    });
    addPendingConnection(socket);
}
