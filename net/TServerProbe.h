// Whether a server named by an announcement answers, found out off the main
// thread: a connection and a Players call with short time-outs, on a worker
// thread of the probe's own. A host that accepts a connection and never
// answers, or answers nothing sensible, costs the window nothing. The answer
// comes back on the thread that asked, through its event loop.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <chrono>
#include <functional>

class TServerProbe : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{1500};

    using TDone = std::function<void(bool AAnswered, const QString &AWhyNot)>;

    explicit TServerProbe(QObject *AParent = nullptr);
    // Waits for a probe still on its way.
    ~TServerProbe() override;

    // Asks AHost:APort for its players; ADone runs on this object's thread
    // once it answered, failed or timed out. One probe at a time: the caller
    // asks again once ADone ran.
    void Probe(const QString &AHost, int APort, TDone ADone);
    bool Busy() const { return FBusy; }
    // Of the connection and of the answer each; for the probes asked from now on.
    void SetTimeout(std::chrono::milliseconds ATimeout) { FTimeout = ATimeout; }

private:
    QThreadPool FWorker;
    bool FBusy = false;
    std::chrono::milliseconds FTimeout = DefaultTimeout;
};
