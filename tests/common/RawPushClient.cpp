/*
 * Speaks WebSocket by hand. Open binds, connects, writes the upgrade request and returns once any
 * answer bytes arrive, without reading them. Send writes one short masked frame. WaitForFrame
 * reads everything and strips the handshake answer the first time through. It then drops frames
 * until one with the wanted opcode arrives, leaving a partial frame in the pending buffer for the
 * next call.
 */
#include "tests/common/RawPushClient.h"

#include <QTest>

bool TRawPushClient::Open(quint16 port, const QByteArray &managerId, const QHostAddress &from)
{
    if (!Socket.bind(from))
        return false;
    Socket.connectToHost(QHostAddress::LocalHost, port);
    if (!Socket.waitForConnected(TimeoutMs))
        return false;
    Socket.write("GET /?managerId=" + managerId + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                 "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                 "Sec-WebSocket-Version: 13\r\n\r\n");
    // Success means only that some bytes came back; they stay in the socket, and WaitForFrame
    // removes the answer's head.
    return QTest::qWaitFor([&] { return Socket.bytesAvailable() > 0; }, TimeoutMs);
}

void TRawPushClient::Send(TOpcode opcode, const QByteArray &payload)
{
    Q_ASSERT(payload.size() < 126);
    // First byte: the final-fragment bit 0x80 with the opcode. Second byte: the mask bit with the
    // length, which fits seven bits.
    Socket.write(QByteArray(1, char(0x80 | static_cast<char>(opcode))) + char(0x80 | payload.size()) +
                 QByteArray(4, '\0') + payload);
}

bool TRawPushClient::WaitForFrame(TOpcode opcode)
{
    return QTest::qWaitFor(
        [&] {
            FPending += Socket.readAll();
            // The head of the handshake answer is removed once, and no frame is looked at until it
            // has fully arrived.
            if (!FHandshakeRead) {
                const qsizetype end = FPending.indexOf("\r\n\r\n");
                if (end < 0)
                    return false;
                FPending.remove(0, end + 4);
                FHandshakeRead = true;
            }
            // The hub's frames are unmasked, and the short ones awaited here
            // have a one-byte length.
            while (FPending.size() >= 2 && FPending.size() >= 2 + (FPending.at(1) & 0x7F)) {
                const char code = static_cast<char>(FPending.at(0) & 0x0F);
                // Frames of other opcodes are dropped on the way, so a later wait cannot find
                // them.
                FPending.remove(0, 2 + (FPending.at(1) & 0x7F));
                if (code == static_cast<char>(opcode))
                    return true;
            }
            return false;
        },
        TimeoutMs);
}
