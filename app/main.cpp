// VantClient: one window showing a player's view of the card table.
#include "app/TServerAddress.h"
#include "app/uVantRenderGame.h"
#include "platform/TRandom.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickStyle>
#include <cstdio>
#include <malloc.h>
#include <exception>
#include <optional>

int main(int argc, char **argv)
{
    // The client id and the discovery port are drawn from it.
    TRandom::Randomize();
    // Memory: the render thread and the main thread share one heap, where a
    // heap of its own kept the render thread's freed start-up memory (3 MiB);
    // the table's pictures fit a 512 x 512 atlas, where Qt sizes one by the
    // screen (1024 x 1024, 4 MiB more in a software renderer).
    mallopt(M_ARENA_MAX, 1);
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "512");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("vant-client"));
    // The desktop finds the menu entry and its icon by this name (Wayland's
    // app id); on X11 by the window class, the application name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vantclient.VantClient"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    // Without options the client finds its server by broadcast; a network
    // that isolates its clients needs the server named instead.
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("The player's window of Vant, a card game for 2 to 6 players on one local network.\n"
                       "It finds the game server by a UDP broadcast to port 15999; where broadcasts do not get "
                       "through, name the server with --server."));
    options.addHelpOption();
    const QCommandLineOption server(
        QStringLiteral("server"),
        QStringLiteral("Skip discovery and play on the server at HOST (its REST port, %1 unless PORT is given; "
                       "an IPv6 address in brackets: [::1]:16000). The push channels use port 211 of the same host.")
            .arg(TServerAddress::DefaultPort),
        QStringLiteral("HOST[:PORT]"));
    options.addOption(server);
    options.process(app);
    std::optional<TServerAddress> fixed;
    if (options.isSet(server)) {
        QString error;
        fixed = TServerAddress::Parse(options.value(server), error);
        if (!fixed) {
            std::fprintf(stderr, "vant-client: --server: %s\n", qPrintable(error));
            return 2;
        }
    }

    // Landscape only: desktop platforms have no screen orientations to
    // restrict; on a device the restriction belongs in its package manifest.
    try {
        TFormRenderGame form;
        if (fixed)
            form.SetFixedServer(fixed->Host, fixed->Port);
        form.Show();
        return app.exec();
    } catch (const std::exception &e) {
        // The layout did not load or lacks a control: end with the reason.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
