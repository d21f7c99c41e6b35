/*
 * Answers UDP discovery requests with a JSON announcement of the REST port and a reachable host,
 * under per-source and overall per-second limits. ReadPending filters each datagram and asks
 * MayAnswer, which counts the answer against both windows. It then builds the reply through
 * Announcement and HostFor. Refused requests are tallied in FDropped, which a timer flushes into
 * one log line per period.
 */
#include "server/host/TDiscoveryResponder.h"

#include "server/host/TServerJson.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>

namespace {

const QByteArray Request = QByteArrayLiteral("Hello");

QString FirstIPv4(const QList<QNetworkAddressEntry> &entries)
{
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip().toString();
    }
    return {};
}

} // namespace

TDiscoveryResponder::TDiscoveryResponder(quint16 restPort, QString announcedHost, TEventLog log,
                                         QObject *parent, std::chrono::milliseconds reportEvery)
    : QObject(parent),
      FRestPort(restPort),
      FAnnouncedHost(std::move(announcedHost)),
      FLog(std::move(log)),
      FReportEvery(reportEvery)
{
    FClock.start();
    auto *report = new QTimer(this);
    connect(report, &QTimer::timeout, this, &TDiscoveryResponder::ReportDropped);
    report->start(reportEvery);
}

bool TDiscoveryResponder::MayAnswer(const QString &source)
{
    const qint64 second = FClock.elapsed() / 1000;
    // A window covers one whole second of FClock and restarts at zero when the second changes, so
    // counts reset at each second boundary rather than sliding.
    const auto fits = [second](TWindow &window, int limit) {
        if (window.Second != second)
            window = {second, 0};
        return window.Answers < limit;
    };
    // The overall limit is checked first, so a source gets a table entry only while the overall
    // budget allows.
    if (!fits(FAll, MaxInAll)) {
        ++FDropped;
        return false;
    }
    // Only requests within the limit in all reach the table of sources, and
    // it keeps this second's only: it holds MaxInAll sources at most.
    if (FBySource.size() > MaxInAll)
        FBySource.removeIf([second](const auto &entry) { return entry.value().Second != second; });
    // operator[] inserts a new window with Second -1, which fits restarts at the current second.
    TWindow &bySource = FBySource[source];
    if (!fits(bySource, MaxPerSource)) {
        ++FDropped;
        return false;
    }
    // Both counters advance only when both limits pass. For example, a sixth request in one second
    // from an address is refused without using any of the overall 100.
    ++FAll.Answers;
    ++bySource.Answers;
    return true;
}

void TDiscoveryResponder::ReportDropped()
{
    // Periods without drops log nothing.
    if (FDropped == 0)
        return;
    if (FLog)
        FLog(QStringLiteral("Discovery: %1 requests left unanswered in the last %2 s (at most %3 answers a second to "
                            "one address, %4 in all)")
                 .arg(FDropped)
                 .arg(static_cast<double>(FReportEvery.count()) / 1000)
                 .arg(MaxPerSource)
                 .arg(MaxInAll));
    FDropped = 0;
}

quint16 TDiscoveryResponder::Listen(quint16 port)
{
    auto *socket = new QUdpSocket(this);
    // Binding only AnyIPv4 means requests over IPv6 are never received. On failure, FSocket stays
    // null and ReadPending is never connected.
    if (!socket->bind(QHostAddress::AnyIPv4, port)) {
        delete socket;
        return 0;
    }
    FSocket = socket;
    connect(FSocket, &QUdpSocket::readyRead, this, &TDiscoveryResponder::ReadPending);
    return FSocket->localPort();
}

QString TDiscoveryResponder::HostFor(const QNetworkDatagram &request) const
{
    if (!FAnnouncedHost.isEmpty())
        return FAnnouncedHost;
    // For an unknown interface the entry list is empty, so the request's destination address is
    // tried next. A broadcast destination is skipped because it names no host.
    QString host = FirstIPv4(QNetworkInterface::interfaceFromIndex(static_cast<int>(request.interfaceIndex()))
                                 .addressEntries());
    if (host.isEmpty()) {
        const QHostAddress destination = request.destinationAddress();
        if (destination.protocol() == QAbstractSocket::IPv4Protocol && destination != QHostAddress::Broadcast)
            host = destination.toString();
    }
    return host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
}

QByteArray TDiscoveryResponder::Announcement(const QNetworkDatagram &request) const
{
    TServerJson announcement = TServerJson::object();
    announcement["Application"] = "VantServer";
    announcement["Host"] = HostFor(request).toStdString();
    announcement["Port"] = FRestPort;
    return QByteArray::fromStdString(announcement.dump());
}

void TDiscoveryResponder::ReadPending()
{
    while (FSocket->hasPendingDatagrams()) {
        // Only the size of the request is read; a longer datagram is cut to
        // one byte more than that and dropped, whatever its length.
        const bool exactSize = FSocket->pendingDatagramSize() == Request.size();
        const QNetworkDatagram datagram = FSocket->receiveDatagram(Request.size() + 1);
        // A sender port of 0 or less cannot be replied to.
        if (!exactSize || datagram.data() != Request || datagram.senderPort() <= 0)
            continue;
        // The limit is keyed by the sender address text only, so every port of one address shares
        // its MaxPerSource.
        if (!MayAnswer(datagram.senderAddress().toString()))
            continue;
        const QByteArray answer = Announcement(datagram);
        FSocket->writeDatagram(answer, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
        if (FLog)
            FLog(QStringLiteral("Discovery Hello from %1:%2, answered %3")
                     .arg(datagram.senderAddress().toString())
                     .arg(datagram.senderPort())
                     .arg(QString::fromUtf8(answer)));
    }
}
