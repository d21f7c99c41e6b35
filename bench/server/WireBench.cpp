// The server's REST and push throughput and latency, for this tree's
// vant-server and, when VANT_BEFORE_SERVER names another build of it, for
// that one in the same run, interleaved:
//   VANT_BEFORE_SERVER=/path/to/old/vant-server scripts/in-netns
//     build/bench/server/bench_server_wire --benchmark_repetitions=5
//     --benchmark_enable_random_interleaving=true
// REST: PlayerUpdate (the call every push makes a client repeat) on one
// kept-alive connection, one call at a time. Push: StateChange, then the
// time until each of four players' push channels has the push. Both from
// 127.0.0.1, the server's own machine, as a local table would.
#include "tests/common/ServerProcess.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#include <benchmark/benchmark.h>
#include <httplib.h>

namespace {

using TClock = std::chrono::steady_clock;
const std::string Base = "/datasnap/rest/TServerMethods1/";

enum TBuild { Now, Before };

// The server of that build, started with four registered players; none when
// the build is not there.
std::unique_ptr<TVantServerProcess> StartServer(TBuild ABuild, benchmark::State &AState)
{
    auto server = std::make_unique<TVantServerProcess>();
    if (ABuild == Before) {
        const QString path = qEnvironmentVariable("VANT_BEFORE_SERVER");
        if (path.isEmpty()) {
            AState.SkipWithError("VANT_BEFORE_SERVER names no server");
            return nullptr;
        }
        server->SetProgram(path);
    }
    QString error;
    if (!server->Start(error)) {
        AState.SkipWithError(qPrintable(error));
        return nullptr;
    }
    return server;
}

void ReportLatencies(benchmark::State &AState, std::vector<double> &AMicroseconds, const char *ARate)
{
    if (AMicroseconds.empty())
        return;
    std::sort(AMicroseconds.begin(), AMicroseconds.end());
    const auto at = [&](double q) { return AMicroseconds[static_cast<size_t>(q * (AMicroseconds.size() - 1))]; };
    AState.counters["p50_us"] = at(0.50);
    AState.counters["p99_us"] = at(0.99);
    AState.counters[ARate] = benchmark::Counter(static_cast<double>(AMicroseconds.size()), benchmark::Counter::kIsRate);
}

// A push channel on a plain blocking socket: the handshake, then whole
// frames read as they come.
class TPushSocket
{
public:
    TPushSocket(quint16 APort, const std::string &AManagerId)
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(APort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(FSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(FSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return;
        const std::string handshake = "GET /?managerId=" + AManagerId +
                                      " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
        ::send(FSocket, handshake.data(), handshake.size(), 0);
        FOpen = ReadUntil([this] { return FPending.find("\r\n\r\n") != std::string::npos; });
        if (FOpen)
            FPending.erase(0, FPending.find("\r\n\r\n") + 4);
    }
    ~TPushSocket() { ::close(FSocket); }

    bool Open() const { return FOpen; }
    // A text frame to the server (masked with key 0, so the payload reads as it is).
    void Send(const std::string &AText)
    {
        std::string frame{char(0x81), char(0x80 | AText.size())};
        frame += std::string(4, '\0') + AText;
        ::send(FSocket, frame.data(), frame.size(), 0);
    }
    // Waits for a text frame holding ANeedle; false when the socket closes.
    bool WaitFor(const std::string &ANeedle)
    {
        return ReadUntil([&] {
            while (true) {
                const std::optional<std::string> text = NextFrame();
                if (!text)
                    return false;
                if (text->find(ANeedle) != std::string::npos)
                    return true;
            }
        });
    }

private:
    // The payload of the next whole frame in FPending, taken out of it.
    std::optional<std::string> NextFrame()
    {
        if (FPending.size() < 2)
            return std::nullopt;
        size_t length = static_cast<unsigned char>(FPending[1]) & 0x7F;
        size_t head = 2;
        if (length == 126) {
            if (FPending.size() < 4)
                return std::nullopt;
            length = (static_cast<unsigned char>(FPending[2]) << 8) | static_cast<unsigned char>(FPending[3]);
            head = 4;
        }
        if (FPending.size() < head + length)
            return std::nullopt;
        std::string payload = FPending.substr(head, length);
        FPending.erase(0, head + length);
        return payload;
    }
    template <typename TDone> bool ReadUntil(TDone ADone)
    {
        while (!ADone()) {
            char buffer[4096];
            pollfd ready{FSocket, POLLIN, 0};
            if (::poll(&ready, 1, 10000) <= 0)
                return false;
            const ssize_t got = ::recv(FSocket, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            FPending.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }

    int FSocket = -1;
    bool FOpen = false;
    std::string FPending;
};

void BM_Rest(benchmark::State &state)
{
    const std::unique_ptr<TVantServerProcess> server = StartServer(static_cast<TBuild>(state.range(0)), state);
    if (!server)
        return;
    httplib::Client client("127.0.0.1", server->Ports().Http);
    client.set_keep_alive(true);
    client.Get(Base + "RegisterPlayer/Ann/ann-bench/");
    client.Get(Base + "RegisterPlayer/Bob/bob-bench/");
    client.Get(Base + "Deal/");
    std::vector<double> latencies;
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        const httplib::Result reply = client.Get(Base + "PlayerUpdate/Ann/");
        latencies.push_back(std::chrono::duration<double, std::micro>(TClock::now() - start).count());
        if (!reply || reply->status != 200) {
            state.SkipWithError("a call failed");
            break;
        }
    }
    ReportLatencies(state, latencies, "calls/s");
}

void BM_Push(benchmark::State &state)
{
    const std::unique_ptr<TVantServerProcess> server = StartServer(static_cast<TBuild>(state.range(0)), state);
    if (!server)
        return;
    httplib::Client client("127.0.0.1", server->Ports().Http);
    client.set_keep_alive(true);
    std::vector<std::unique_ptr<TPushSocket>> players;
    for (const char *name : {"Ann", "Bob", "Cat", "Dan"}) {
        const std::string id = std::string(name) + "-bench";
        client.Get(Base + "RegisterPlayer/" + name + "/" + id + "/");
        players.push_back(std::make_unique<TPushSocket>(server->Ports().Push, id + "-Update"));
        players.back()->Send(R"({"type":"register","channel":"VantUpdate","callback":"VantUpdate"})");
        if (!players.back()->Open() || !players.back()->WaitFor("registered")) {
            state.SkipWithError("a push channel did not open");
            return;
        }
    }
    client.Get(Base + "Deal/");
    for (const auto &player : players)
        player->WaitFor("\"push\"");
    std::vector<double> latencies;
    for (auto _ : state) {
        const TClock::time_point start = TClock::now();
        const httplib::Result reply = client.Get(Base + "StateChange/");
        bool all = reply && reply->status == 200;
        for (const auto &player : players)
            all = all && player->WaitFor("\"push\"");
        latencies.push_back(std::chrono::duration<double, std::micro>(TClock::now() - start).count());
        if (!all) {
            state.SkipWithError("a push did not come");
            break;
        }
    }
    ReportLatencies(state, latencies, "pushes/s");
}

BENCHMARK(BM_Rest)->ArgName("before")->Arg(Now)->Arg(Before)->UseRealTime()->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Push)->ArgName("before")->Arg(Now)->Arg(Before)->UseRealTime()->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond);

} // namespace
