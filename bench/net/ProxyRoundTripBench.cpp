// PlayerUpdate through the method proxy (request path, HTTP, reply parsing)
// against the floor: a bare kept-alive GET of the same static reply from the
// same in-process server. The ratio of the two is the proxy's overhead.
#include "TStubRestServer.h"
#include "net/ClientClassesUnitREST.h"
#include "net/TDSRestConnection.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>

namespace {

// A game state document of four players mid-game, about 2 KB on the wire.
std::string GameStateReply()
{
    // The ordered variant keeps keys in insertion order, so the players come out seat by seat.
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    const char *names[] = {"Ann", "Bob", "Carla", "Dmitri"};
    for (int seat = 0; seat < 4; ++seat) {
        nlohmann::ordered_json player = {{"displayname", names[seat]}, {"hand", {{"count", 6}}}};
        // Only Ann's entry gets an id, a mode and her cards; the others carry just a count.
        if (seat == 0) {
            player["id"] = 1;
            player["mode"] = 1;
            for (int card = 0; card < 6; ++card)
                player["hand"]["cards"].push_back({{"card", card * 7 + 3}});
        }
        document[std::string("player") + names[seat]] = player;
    }
    document["currentplayer"] = "Bob";
    for (int card = 0; card < 6; ++card)
        document["inplay"]["cards"].push_back({{"card", card * 5 + 1}, {"killingcard", card % 2 ? card * 5 + 9 : -1}});
    document["cardsremaining"] = 12;
    document["cardsdead"] = 10;
    document["trumpcard"] = 22;
    // Indenting by four spaces adds to the reply's size on the wire.
    std::string reply = nlohmann::ordered_json({{"result", nlohmann::ordered_json::array({document})}}).dump(4);
    return reply;
}

struct TBenchServer
{
    TBenchServer() { Server.SetReply({200, GameStateReply()}); }
    TStubRestServer Server;
};

TBenchServer &Shared()
{
    // A function-local static, built on first use and shared by both benchmarks, so they are
    // served by one server with one reply.
    static TBenchServer server;
    return server;
}

void BM_ProxyPlayerUpdate(benchmark::State &AState)
{
    TDSRestConnection connection;
    connection.SetHost("127.0.0.1");
    connection.SetPort(Shared().Server.Port());
    TServerMethods1Client proxy(connection);
    for (auto _ : AState)
        benchmark::DoNotOptimize(proxy.PlayerUpdate("Ann"));
    AState.SetItemsProcessed(AState.iterations());
    // Rebuilds the reply only to count its bytes, which match the text the server was given.
    AState.counters["reply_bytes"] = static_cast<double>(GameStateReply().size());
}

void BM_BareGet(benchmark::State &AState)
{
    httplib::Client client("127.0.0.1", Shared().Server.Port());
    // Keeping the connection alive leaves a bare request and reply as the floor the proxy is
    // compared with.
    client.set_keep_alive(true);
    for (auto _ : AState) {
        httplib::Result result = client.Get("/datasnap/rest/TServerMethods1/PlayerUpdate/Ann/");
        if (!result || result->status != 200)
            AState.SkipWithError("bare GET failed");
        benchmark::DoNotOptimize(result->body.data());
    }
    AState.SetItemsProcessed(AState.iterations());
}

// Wall time is used because much of each round trip is spent waiting on the server, not on this
// thread's CPU.
BENCHMARK(BM_ProxyPlayerUpdate)->UseRealTime();
BENCHMARK(BM_BareGet)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Refuses to run unless VANT_IN_NETNS is exactly "1", exiting with 2.
    const char *inNetns = std::getenv("VANT_IN_NETNS");
    if (inNetns == nullptr || std::strcmp(inNetns, "1") != 0) {
        std::fprintf(stderr, "Run bench_net inside scripts/in-netns: it opens sockets.\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
