// Does a thinking computer player slow the server? REST calls answered per
// second (PlayerUpdate, the call every push makes a client repeat, through one
// kept-alive connection) against the real vant-server with one hard computer
// player: idle; idle while this program keeps the other core busy (a virtual
// machine's idle cores sleep between calls, which alone costs more than the
// robot does); and thinking for a minute about its opening (--think-ms) on its
// worker thread. Run inside scripts/in-netns:
//   scripts/in-netns build/bench/server/bench_server_thinking
#include "tests/common/ServerProcess.h"

#include <atomic>
#include <optional>
#include <thread>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

enum TRobot { Idle, IdleBusyCore, Thinking };

// Keeps a core busy for as long as it lives.
class TBusyCore
{
public:
    TBusyCore()
        : FThread([this] {
              while (!FStop)
                  ;
          })
    {
    }
    ~TBusyCore()
    {
        FStop = true;
        FThread.join();
    }

private:
    std::atomic<bool> FStop = false;
    std::thread FThread;
};

void BM_RestWhileAHardPlayerThinks(benchmark::State &state)
{
    const auto robot = static_cast<TRobot>(state.range(0));
    TVantServerProcess server(FreeServerPorts(), {QStringLiteral("--bots"), QStringLiteral("hard"),
                                                  QStringLiteral("--bot-delay"), QStringLiteral("0"),
                                                  QStringLiteral("--think-ms"), QStringLiteral("60000")});
    QString error;
    if (!server.Start(error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    httplib::Client client("127.0.0.1", server.Ports().Http);
    client.set_keep_alive(true);
    const std::string base = "/datasnap/rest/TServerMethods1/";
    client.Get(base + "RegisterPlayer/Ann/ann-bench/");
    if (robot == Thinking) {
        // Deal until the robot sends: it then weighs its opening cards.
        for (int deal = 0; deal < 50; ++deal) {
            client.Get(base + "Deal/");
            const httplib::Result reply = client.Get(base + "PlayerUpdate/Ann/");
            if (reply && nlohmann::json::parse(reply->body)["result"][0].value("currentplayer", "") != "Ann")
                break;
        }
    }
    std::optional<TBusyCore> busy;
    if (robot == IdleBusyCore)
        busy.emplace();
    for (auto _ : state) {
        const httplib::Result reply = client.Get(base + "PlayerUpdate/Ann/");
        if (!reply || reply->status != 200) {
            state.SkipWithError("a call failed");
            break;
        }
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RestWhileAHardPlayerThinks)->ArgName("robot")->Arg(Idle)->Arg(IdleBusyCore)->Arg(Thinking)->UseRealTime()
    ->MinTime(3.0)->Unit(benchmark::kMicrosecond);

} // namespace
