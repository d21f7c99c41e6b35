/*
 * Sends one raw HTTP request from a socket bound to a chosen local address and waits up to five
 * seconds for a reply. Bytes are gathered and re-parsed after each read. A reply counts as
 * complete once the headers have ended and as many body bytes as Content-Length names have
 * arrived. A failure to bind, connect or receive a whole reply gives status 0 and an empty body.
 */
#include "tests/common/HttpExchange.h"

#include <QTcpSocket>
#include <QTest>
#include <optional>

namespace {

constexpr int TimeoutMs = 5000;

// The status and body of a complete reply in `data`, or nothing yet.
std::optional<THttpReply> CompleteReply(const QByteArray &data)
{
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    const QByteArray header = data.left(headerEnd).toLower();
    const qsizetype lengthAt = header.indexOf("content-length:");
    // With no Content-Length a reply is never complete, so it ends by close or timeout and yields
    // status 0.
    if (lengthAt < 0)
        return std::nullopt;
    const qsizetype lineEnd = header.indexOf("\r\n", lengthAt);
    const qsizetype valueStart = lengthAt + static_cast<qsizetype>(sizeof("content-length:") - 1);
    // Without a line end after it the value runs to the header's end; a value that does not parse
    // reads as 0, an empty body.
    const qsizetype length = header.mid(valueStart, lineEnd < 0 ? -1 : lineEnd - valueStart).trimmed().toLongLong();
    if (data.size() < headerEnd + 4 + length)
        return std::nullopt;
    // The status is the three digits at bytes 9 to 11, right after the protocol and a space.
    return THttpReply{data.mid(9, 3).toInt(), data.mid(headerEnd + 4, length)};
}

} // namespace

THttpReply HttpExchange(quint16 port, const QByteArray &request, const QHostAddress &from)
{
    QTcpSocket socket;
    if (!socket.bind(from))
        return {};
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(TimeoutMs))
        return {};
    socket.write(request);
    QByteArray received;
    std::optional<THttpReply> reply;
    (void)QTest::qWaitFor([&] {
        if (socket.isOpen())
            received += socket.readAll();
        reply = CompleteReply(received);
        return reply.has_value() || socket.state() != QAbstractSocket::ConnectedState;
    }, TimeoutMs);
    return reply.value_or(THttpReply{});
}
