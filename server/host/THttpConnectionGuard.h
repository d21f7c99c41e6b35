// The listening socket under the REST face. Qt's HTTP server buffers a whole
// request body, keeps every connection it is given and keeps it open after
// each reply, so this server bounds what one client can hold and ends
// connections as HTTP says:
// - a connection that sends more than MaxRequestBytes before the server
//   answers (no request of ours has a body) is cut;
// - one that stays silent for the idle time is cut;
// - connections beyond MaxConnections in all, or beyond
//   MaxConnectionsPerAddress from one address, are refused, so that one host
//   cannot take the slots of the others (a client needs one or two);
// - a request of HTTP/1.0 without "Connection: keep-alive", or with
//   "Connection: close", has its connection closed once the reply is written.
#pragma once

#include <QTcpServer>
#include <chrono>

class QHostAddress;

class TGuardedTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr qint64 MaxRequestBytes = 64 * 1024;
    static constexpr int MaxConnections = 128;
    static constexpr int MaxConnectionsPerAddress = 8;

    TGuardedTcpServer(std::chrono::milliseconds idleTimeout, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // Open connections in all, and those from AAddress.
    int OpenConnections(const QHostAddress *AAddress = nullptr) const;

    std::chrono::milliseconds FIdleTimeout;
};

// Whether the request whose head (request line and headers) is given asks for
// its connection to be closed after the reply.
bool ClosesAfterReply(const QByteArray &AHead);
