#include "tests/common/ServerProcess.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QRandomGenerator>
#include <QUdpSocket>
#include <csignal>
#include <sys/prctl.h>

namespace {

bool Accepts(quint16 APort)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, APort);
    return socket.waitForConnected(200);
}

} // namespace

TServerPorts FreeServerPorts()
{
    // Below the kernel's range for outgoing connections (32768 and up), so
    // that no client socket of a busy test can hold the port by the time
    // the server binds it; on every address, as the server binds.
    const auto pick = [] { return static_cast<quint16>(QRandomGenerator::global()->bounded(20000, 32768)); };
    TServerPorts ports;
    // Held together, so the two TCP ports differ.
    QTcpServer http;
    QTcpServer push;
    QUdpSocket discovery;
    while (!http.listen(QHostAddress::AnyIPv4, pick())) {
    }
    while (!push.listen(QHostAddress::AnyIPv4, pick())) {
    }
    while (!discovery.bind(QHostAddress::AnyIPv4, pick())) {
    }
    ports.Http = http.serverPort();
    ports.Push = push.serverPort();
    ports.Discovery = discovery.localPort();
    return ports;
}

TVantServerProcess::TVantServerProcess(TServerPorts APorts, QStringList AExtraArguments)
    : FPorts(APorts), FExtraArguments(std::move(AExtraArguments))
{
    FProcess.setProgram(QStringLiteral(VANT_SERVER_PATH));
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.setStandardOutputFile(QProcess::nullDevice());
    // A test that crashes takes its server with it.
    FProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

TVantServerProcess::~TVantServerProcess()
{
    Kill();
}

bool TVantServerProcess::Start(QString &AError, int AMilliseconds)
{
    FProcess.setArguments(QStringList{QStringLiteral("--http-port"), QString::number(FPorts.Http),
                                      QStringLiteral("--push-port"), QString::number(FPorts.Push),
                                      QStringLiteral("--discovery-port"), QString::number(FPorts.Discovery),
                                      QStringLiteral("--host"), QStringLiteral("127.0.0.1")} +
                          // A test's server never writes the user's state file.
                          (FExtraArguments.contains(QStringLiteral("--state"))
                               ? QStringList()
                               : QStringList{QStringLiteral("--state"), QStringLiteral(":memory:")}) +
                          FExtraArguments);
    FProcess.start();
    if (!FProcess.waitForStarted(AMilliseconds)) {
        AError = FProcess.errorString();
        return false;
    }
    const QDeadlineTimer deadline(AMilliseconds);
    while (!deadline.hasExpired()) {
        if (FProcess.state() == QProcess::NotRunning) {
            AError = QStringLiteral("vant-server ended with code %1").arg(FProcess.exitCode());
            return false;
        }
        if (Accepts(FPorts.Http) && Accepts(FPorts.Push))
            return true;
        // Also what lets the process's state see an early exit.
        FProcess.waitForFinished(20);
    }
    AError = QStringLiteral("vant-server did not listen within %1 ms").arg(AMilliseconds);
    return false;
}

void TVantServerProcess::Kill()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.kill();
    FProcess.waitForFinished(5000);
}
