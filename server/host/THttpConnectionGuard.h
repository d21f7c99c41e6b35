// The listening socket under the REST face. Qt's HTTP server buffers a whole
// request body, keeps every connection it is given and keeps it open after
// each reply, so this server bounds what one client can hold and ends
// connections as HTTP says:
// - a connection that sends more than MaxRequestBytes before the server
//   answers (no request of ours has a body) is cut;
// - a request must arrive whole (its head) within RequestTimeout of its
//   first byte, so a trickle of bytes holds no slot;
// - one that stays silent for the idle time is cut;
// - connections beyond MaxConnectionsPerAddress from one machine are
//   refused, so that one host cannot take the slots of the others (a client
//   needs one or two);
// - when all MaxConnections slots are taken, a connection from a machine
//   holding a seat makes room by closing the oldest connection between
//   requests of the machine holding most of the others (holding no seat);
//   a connection from another machine makes room so only from a machine
//   holding at least two more than its own: no set of hosts locks a newly
//   started client out;
// - a request of HTTP/1.0 without "Connection: keep-alive", or with
//   "Connection: close", has its connection closed once the reply is written.
#pragma once

#include "server/host/TAddressKey.h"

#include <QHash>
#include <QTcpServer>
#include <chrono>
#include <functional>
#include <memory>

class QTcpSocket;

class TGuardedTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr qint64 MaxRequestBytes = 64 * 1024;
    static constexpr int MaxConnections = 128;
    static constexpr int MaxConnectionsPerAddress = 8;
    static constexpr std::chrono::milliseconds RequestTimeout{5000};

    // True when a seat's holder is on the machine of that key.
    using THoldsSeat = std::function<bool(const QString &machineKey)>;

    TGuardedTcpServer(std::chrono::milliseconds idleTimeout, TMachineKeys machines = {}, THoldsSeat holdsSeat = {},
                      QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct TConnection;

    // Open connections in all, and those of a machine.
    int OpenConnections(const QString *AMachine = nullptr) const;
    // Closes a connection to let one of ANewcomer in, as the rules above
    // say; false when none may go.
    bool MakeRoom(const QString &ANewcomer);

    std::chrono::milliseconds FIdleTimeout;
    TMachineKeys FMachines;
    THoldsSeat FHoldsSeat;
    QHash<QTcpSocket *, std::shared_ptr<TConnection>> FConnections;
    quint64 FNextOpened = 0;
};

// Whether the request whose head (request line and headers) is given asks for
// its connection to be closed after the reply.
bool ClosesAfterReply(const QByteArray &AHead);
