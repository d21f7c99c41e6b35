/*
 * Checks a server off the calling thread: the connection and the Players call run on the probe's
 * one-thread pool. The outcome comes back as a queued call on this object's thread, which clears
 * Busy and then runs the callback.
 */
#include "net/TServerProbe.h"

#include "net/ClientClassesUnitREST.h"
#include "net/TDSRestConnection.h"

TServerProbe::TServerProbe(QObject *AParent) : QObject(AParent)
{
    // A second Probe made before the first ends waits for this thread instead of running alongside
    // it.
    FWorker.setMaxThreadCount(1);
}

TServerProbe::~TServerProbe()
{
    FWorker.waitForDone();
}

void TServerProbe::Probe(const QString &AHost, int APort, TDone ADone)
{
    FBusy = true;
    // The time-out and the callback are copied into the task now, so a later SetTimeout leaves
    // this probe alone.
    FWorker.start([this, host = AHost, port = APort, timeout = FTimeout, done = std::move(ADone)] {
        bool answered = false;
        QString whyNot;
        try {
            TDSRestConnection connection;
            connection.SetHost(host);
            connection.SetPort(port);
            connection.SetConnectTimeout(timeout);
            connection.SetReadTimeout(timeout);
            TServerMethods1Client server(connection);
            const TJSONValuePtr players = server.Players();
            answered = players && players->IsObject();
            if (!answered)
                whyNot = QStringLiteral("its player list is no JSON object");
        } catch (const std::exception &e) {
            whyNot = QString::fromUtf8(e.what());
        }
        QMetaObject::invokeMethod(this, [this, done, answered, whyNot] {
            FBusy = false;
            done(answered, whyNot);
        }, Qt::QueuedConnection);
    });
}
