// What the state file costs. Accepted changes per second through REST on
// loopback (computer players moving through one kept-alive connection, as a
// client does) against the real vant-server with --state :memory:, with a
// state file at synchronous=NORMAL and with --durable full, in one run; and
// the start-up of a server (open, check, put back, first write, listen) on the
// state file of a 100-game evening. Run inside scripts/in-netns:
//   scripts/in-netns build/bench/server/bench_server
#include "server/host/TDurableState.h"
#include "server/host/TVantServer.h"
#include "tests/common/RestPlayers.h"
#include "tests/common/ServerProcess.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <httplib.h>

namespace {

QTemporaryDir *Scratch = nullptr;

enum TStateKind { Memory, Normal, Full };

// vant-server on a new state file of that kind.
std::unique_ptr<TVantServerProcess> StartServer(TStateKind kind, const QString &path, QString &error)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QStringList arguments{QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--state"),
                          kind == Memory ? TServerOptions::MemoryState : path};
    if (kind == Full)
        arguments << QStringLiteral("--durable") << QStringLiteral("full");
    auto server = std::make_unique<TVantServerProcess>(FreeServerPorts(), arguments);
    if (!server->Start(error))
        server.reset();
    return server;
}

// Makes the players' next change through the client; false when refused.
bool MakeNextChange(httplib::Client &client, TRestPlayers &players)
{
    const TRestChange change = players.Next();
    const httplib::Result reply = client.Get(change.Path.toStdString());
    if (!reply || reply->body != change.Reply.toStdString())
        return false;
    change.Apply(players.Mirror());
    return true;
}

void BM_AcceptedChanges(benchmark::State &state)
{
    const auto kind = static_cast<TStateKind>(state.range(0));
    QString error;
    const std::unique_ptr<TVantServerProcess> server =
        StartServer(kind, Scratch->filePath(QStringLiteral("rest-%1.db").arg(kind)), error);
    if (!server) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    httplib::Client client("127.0.0.1", server->Ports().Http);
    client.set_keep_alive(true);
    TRestPlayers players(3, {QStringLiteral("Ann"), QStringLiteral("Bob")});
    for (auto _ : state) {
        if (!MakeNextChange(client, players)) {
            state.SkipWithError("a change was refused");
            break;
        }
    }
    state.counters["changes/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AcceptedChanges)->ArgName("state")->Arg(Memory)->Arg(Normal)->Arg(Full)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The server's own share of a change: a computer player's move made on the
// engine and written to the state file (NORMAL or FULL), without the network.
void BM_KeepAMove(benchmark::State &state)
{
    const QString path = Scratch->filePath(QStringLiteral("keep-%1.db").arg(state.range(0)));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    TVantGame game(6);
    TPlayerRegistry registry(game, {});
    TDurableState durable(game, registry, std::make_unique<TStateStore>(path, state.range(0) == Full
                                                                                   ? TStateStore::TSync::Full
                                                                                   : TStateStore::TSync::Normal));
    durable.WriteAll();
    TRestPlayers players(6, {QStringLiteral("Ann"), QStringLiteral("Bob")});
    for (auto _ : state) {
        const TRestChange change = players.Next();
        change.Apply(players.Mirror());
        change.Apply(game);
        durable.Commit();
    }
}
BENCHMARK(BM_KeepAMove)->ArgName("state")->Arg(Normal)->Arg(Full)->Unit(benchmark::kMicrosecond);

TServerOptions EveningOptions(const QString &path)
{
    TServerOptions options;
    options.HttpPort = 0;
    options.PushPort = 0;
    options.DiscoveryPort = 0;
    options.Seed = 4;
    options.StatePath = path;
    return options;
}

// A file on which 100 games were played through REST.
QString EveningFile(int &changes)
{
    const QString path = Scratch->filePath(QStringLiteral("evening.db"));
    QString error;
    const std::unique_ptr<TVantServerProcess> server = StartServer(Normal, path, error);
    if (!server)
        qFatal("%s", qPrintable(error));
    httplib::Client client("127.0.0.1", server->Ports().Http);
    client.set_keep_alive(true);
    TRestPlayers players(3, {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")});
    for (int games = 0; games < 100; games += players.Mirror().IsOver()) {
        if (!MakeNextChange(client, players))
            qFatal("a change was refused");
        ++changes;
    }
    return path;
}

void BM_StartUpAfterAnEvening(benchmark::State &state)
{
    int changes = 0;
    const QString path = EveningFile(changes);
    for (auto _ : state) {
        TVantServer server(EveningOptions(path), {});
        QString error;
        if (!server.Start(error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.counters["changes"] = changes;
    state.counters["file_kB"] = static_cast<double>(QFileInfo(path).size() + QFileInfo(path + "-wal").size()) / 1024;
}
BENCHMARK(BM_StartUpAfterAnEvening)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    Scratch = &scratch;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
