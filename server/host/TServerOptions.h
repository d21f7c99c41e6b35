// The command line of vant-server: ports, announced host, computer players,
// the seed of the shuffles and where the state is kept. Parsing never exits the program itself, so the
// caller decides how to report and tests can drive it.
#pragma once

#include "server/bots/TBotPlayer.h"
#include "server/engine/TRules.h"
#include "server/host/TStateStore.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

struct TServerOptions
{
    static constexpr quint16 DefaultHttpPort = 16000;
    static constexpr quint16 DefaultPushPort = 211;
    static constexpr quint16 DefaultDiscoveryPort = 15999;
    static constexpr int DefaultBotDelayMs = 800;
    static constexpr int MaxBots = 5;
    // The state path that keeps nothing: the server starts empty every time.
    static inline const QString MemoryState = QStringLiteral(":memory:");

    quint16 HttpPort = DefaultHttpPort;
    quint16 PushPort = DefaultPushPort;
    quint16 DiscoveryPort = DefaultDiscoveryPort;
    QString Host;                 // announced host; empty: the receiving interface's address
    // One level per computer player, in the order they sit down.
    std::vector<TBotLevel> Bots;
    int BotDelayMs = DefaultBotDelayMs;
    TThinkBudget Think; // of the hard computer players
    TRules Rules;       // of the games dealt from now on
    bool NewEvening = false; // clear the evening's score at start
    // How long a seat stays its player's after its push channels drop.
    std::chrono::milliseconds SeatGrace = std::chrono::minutes(10);
    // Every loopback address a machine of its own, for tests.
    bool LoopbackMachines = false;
    std::optional<std::uint32_t> Seed;  // none: seeded from the clock
    bool Verbose = false;
    // The command line's default is the user's state file (DefaultStatePath);
    // a server made in code keeps nothing unless it is told where.
    QString StatePath = MemoryState;
    TStateStore::TSync Sync = TStateStore::TSync::Normal;
};

// What the command line asks for: run with options, show the help, or stop
// with an error message (exit code 2).
struct TServerOptionsResult
{
    TServerOptions Options;
    bool HelpRequested = false;
    QString Error;                // non-empty when the command line is unusable
};

TServerOptionsResult ParseServerOptions(const QStringList &arguments);
// Where the server keeps its state unless told: state.db in the service's
// state directory ($STATE_DIRECTORY, set by systemd for StateDirectory=), else
// in $XDG_STATE_HOME/vant-server, else in ~/.local/state/vant-server.
QString DefaultStatePath();
QString ServerOptionsHelp();
