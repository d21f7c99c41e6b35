// vant-server as a child process on ports chosen free for it, for the tests
// and benchmarks that run the real program (inside scripts/in-netns).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The three ports of one server.
struct TServerPorts
{
    quint16 Http = 0;
    quint16 Push = 0;
    quint16 Discovery = 0;
};

// Ports free on every address at the moment of the call, outside the range
// the kernel gives outgoing connections: two TCP, one UDP.
TServerPorts FreeServerPorts();

// vant-server as a child process. The destructor stops it on every way out
// of the test, so no server outlives its test.
class TVantServerProcess
{
public:
    explicit TVantServerProcess(TServerPorts APorts = FreeServerPorts(), QStringList AExtraArguments = {});
    ~TVantServerProcess();
    TVantServerProcess(const TVantServerProcess &) = delete;
    TVantServerProcess &operator=(const TVantServerProcess &) = delete;

    // Starts the server (announcing host 127.0.0.1, keeping its state in
    // memory unless the extra arguments name a --state) and waits until its
    // REST and push ports accept connections. False, with the reason in AError,
    // when it does not come up within AMilliseconds.
    bool Start(QString &AError, int AMilliseconds = 10000);
    // Kills the server at once (no goodbye to its clients) and waits for it.
    void Kill();
    bool Running() const { return FProcess.state() != QProcess::NotRunning; }
    const TServerPorts &Ports() const { return FPorts; }
    // The arguments of the next Start, besides the ports.
    void SetExtraArguments(QStringList AArguments) { FExtraArguments = std::move(AArguments); }
    // Another build of the server than this tree's, for comparisons.
    void SetProgram(const QString &APath) { FProcess.setProgram(APath); }

private:
    TServerPorts FPorts;
    QStringList FExtraArguments;
    QProcess FProcess;
};
