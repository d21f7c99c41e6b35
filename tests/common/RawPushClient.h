#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

// A WebSocket connection made by hand on a plain socket, so that a test
// decides whether it reads, and whether it answers pings.
class TRawPushClient
{
public:
    enum class TOpcode : char { Text = 0x1, Ping = 0x9, Pong = 0xA };
    static constexpr int TimeoutMs = 5000;

    // The handshake, until it is answered, from AFrom (another loopback
    // address is another machine).
    bool Open(quint16 port, const QByteArray &managerId, const QHostAddress &from = QHostAddress::LocalHost);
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
