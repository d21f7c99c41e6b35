#include "ServerTestSupport.h"

#include <QTcpSocket>
#include <QTest>
#include <QUrl>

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
    if (lengthAt < 0)
        return std::nullopt;
    const qsizetype lineEnd = header.indexOf("\r\n", lengthAt);
    const qsizetype valueStart = lengthAt + static_cast<qsizetype>(sizeof("content-length:") - 1);
    const qsizetype length = header.mid(valueStart, lineEnd < 0 ? -1 : lineEnd - valueStart).trimmed().toLongLong();
    if (data.size() < headerEnd + 4 + length)
        return std::nullopt;
    return THttpReply{data.mid(9, 3).toInt(), data.mid(headerEnd + 4, length)};
}

} // namespace

TServerOptions TestOptions(int bots, const QString &statePath)
{
    TServerOptions options;
    options.HttpPort = 0;
    options.PushPort = 0;
    options.DiscoveryPort = 0;
    options.Bots = std::vector<TBotLevel>(static_cast<std::size_t>(bots), TBotLevel::Normal);
    options.BotDelayMs = 0;
    options.Seed = 11;
    options.StatePath = statePath;
    return options;
}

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

THttpReply HttpGet(quint16 port, const QByteArray &path)
{
    return HttpExchange(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

bool TRawPushClient::Open(quint16 port, const QByteArray &managerId)
{
    Socket.connectToHost(QHostAddress::LocalHost, port);
    if (!Socket.waitForConnected(TimeoutMs))
        return false;
    Socket.write("GET /?managerId=" + managerId + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                 "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                 "Sec-WebSocket-Version: 13\r\n\r\n");
    return QTest::qWaitFor([&] { return Socket.bytesAvailable() > 0; }, TimeoutMs);
}

void TRawPushClient::Send(TOpcode opcode, const QByteArray &payload)
{
    Q_ASSERT(payload.size() < 126);
    Socket.write(QByteArray(1, char(0x80 | static_cast<char>(opcode))) + char(0x80 | payload.size()) +
                 QByteArray(4, '\0') + payload);
}

bool TRawPushClient::WaitForFrame(TOpcode opcode)
{
    return QTest::qWaitFor(
        [&] {
            FPending += Socket.readAll();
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
                FPending.remove(0, 2 + (FPending.at(1) & 0x7F));
                if (code == static_cast<char>(opcode))
                    return true;
            }
            return false;
        },
        TimeoutMs);
}

TPushClient::TPushClient(quint16 port, const QString &managerId)
{
    connect(&FSocket, &QWebSocket::connected, this, [this] { FSettled = true; });
    connect(&FSocket, &QWebSocket::disconnected, this, [this] { FSettled = true; });
    connect(&FSocket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        FMessages.append(serverjson::Parse(text.toStdString()));
    });
    QUrl url(QStringLiteral("ws://127.0.0.1/"));
    url.setPort(port);
    if (!managerId.isEmpty())
        url.setQuery(QStringLiteral("managerId=") + managerId);
    FSocket.open(url);
    (void)QTest::qWaitFor([this] { return FSettled; }, TimeoutMs);
}

void TPushClient::Send(const QByteArray &text)
{
    FSocket.sendTextMessage(QString::fromUtf8(text));
}

TServerJson TPushClient::WaitFor(const std::function<bool(const TServerJson &)> &match, int timeoutMs)
{
    TServerJson found;
    (void)QTest::qWaitFor([&] {
        for (const TServerJson &message : FMessages) {
            if (match(message)) {
                found = message;
                return true;
            }
        }
        return false;
    }, timeoutMs);
    return found;
}

TServerJson TPushClient::WaitForType(const char *type, int timeoutMs)
{
    return WaitFor([type](const TServerJson &m) { return m.value("type", "") == type; }, timeoutMs);
}
