// vant-server: the reference game server of Vant.
#include "log/LoggingUnit.h"
#include "server/host/TServerOptions.h"
#include "server/host/TVantServer.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vant-server"));

    // Options are read from the application's arguments, which QCoreApplication has already
    // parsed.
    const TServerOptionsResult parsed = ParseServerOptions(QCoreApplication::arguments());
    if (parsed.HelpRequested) {
        std::fputs(qPrintable(ServerOptionsHelp()), stdout);
        return 0;
    }
    // A bad option exits with 2 and a failed start with 1, so the two can be told apart.
    if (!parsed.Error.isEmpty()) {
        std::fprintf(stderr, "vant-server: %s\nTry --help.\n", qPrintable(parsed.Error));
        return 2;
    }

    TEventLog log;
    // With no verbose flag the log stays empty, and the server skips every log line.
    if (parsed.Options.Verbose)
        log = [](const QString &line) { TLogging::Send(line, TLogSeverity::info); };

    TVantServer server(parsed.Options, log);
    QString error;
    if (!server.Start(error)) {
        std::fprintf(stderr, "vant-server: %s\n", qPrintable(error));
        return 1;
    }
    // Notes are printed only after a successful start, to stderr like the errors.
    for (const QString &note : server.StartNotes())
        std::fprintf(stderr, "vant-server: %s\n", qPrintable(note));
    // Runs the event loop, which the server needs for its sockets and timers.
    return QCoreApplication::exec();
}
