// Answers the clients' discovery datagram: to exactly "Hello" it sends the
// sender back {"Application":"VantServer","Host":<host>,"Port":<REST port>}.
// Host is the given one, or else the first IPv4 address of the interface the
// request came in on. Every other datagram, of any size, is read and dropped.
// Answers are rate-limited, so that the server cannot be used to flood a
// network with them: at most MaxPerSource a second to one address and
// MaxInAll a second in all; what is dropped is counted in one log line a
// minute (or as often as the owner asks).
#pragma once

#include "server/host/TEventLog.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <chrono>

class QNetworkDatagram;
class QUdpSocket;

class TDiscoveryResponder : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxPerSource = 5;
    static constexpr int MaxInAll = 100;

    TDiscoveryResponder(quint16 restPort, QString announcedHost, TEventLog log, QObject *parent = nullptr,
                        std::chrono::milliseconds reportEvery = std::chrono::minutes(1));

    // Binds every IPv4 interface; returns the bound port (0 picks a free one),
    // or 0 when it cannot be bound.
    quint16 Listen(quint16 port);

    // The announcement sent in answer to a request that came in that way.
    QByteArray Announcement(const QNetworkDatagram &request) const;

private:
    // A count of answers in the current second.
    struct TWindow
    {
        qint64 Second = -1;
        int Answers = 0;
    };

    void ReadPending();
    QString HostFor(const QNetworkDatagram &request) const;
    // Whether one more answer to that address fits the limits now; counts it.
    bool MayAnswer(const QString &source);
    void ReportDropped();

    quint16 FRestPort;
    QString FAnnouncedHost;
    TEventLog FLog;
    std::chrono::milliseconds FReportEvery;
    QUdpSocket *FSocket = nullptr;
    QElapsedTimer FClock;
    TWindow FAll;
    QHash<QString, TWindow> FBySource;
    int FDropped = 0; // since the last report
};
