// The REST connection's own duties: one kept-alive connection, finite
// time-outs, failures as exceptions that a later call recovers from, and
// refusing unsafe addresses.
#include "TStubRestServer.h"
#include "net/ClientClassesUnitREST.h"
#include "net/ERestError.h"
#include "net/TDSRestConnection.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

namespace {

using namespace std::chrono_literals;

// A TCP socket on a free loopback port that listens but never accepts: the
// kernel completes the handshake, and nothing ever answers.
class TSilentListener
{
public:
    // The address is zeroed, so it binds to port 0; the kernel picks a free port, which
    // getsockname reads back. Any failing step throws.
    explicit TSilentListener(bool AListen = true)
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
            (AListen && ::listen(FSocket, 4) != 0))
            throw std::runtime_error("cannot make a loopback socket");
        FPort = ntohs(address.sin_port);
    }
    // Closing the socket releases the port.
    ~TSilentListener() { ::close(FSocket); }
    TSilentListener(const TSilentListener &) = delete;
    TSilentListener &operator=(const TSilentListener &) = delete;

    int Port() const { return FPort; }

private:
    int FSocket = -1;
    int FPort = 0;
};

// A loopback port on which nobody listens.
int UnusedPort()
{
    // The temporary is destroyed at the end of the statement, so the bound port is released and,
    // with nothing listening, connections to it are refused.
    return TSilentListener(false).Port();
}

TEST(TDSRestConnectionTest, StartsWithTheDesignDefaults)
{
    const TDSRestConnection connection;
    EXPECT_EQ(connection.Host(), "localhost");
    EXPECT_EQ(connection.Port(), 16000);
    EXPECT_EQ(connection.Protocol(), "http");
    EXPECT_FALSE(connection.LoginPrompt());
    // Upper bounds only: a call against an absent or silent server cannot hang forever.
    EXPECT_LE(connection.ConnectTimeout(), 5s);
    EXPECT_LE(connection.ReadTimeout(), 10s);
}

TEST(TDSRestConnectionTest, CallsShareOneKeptAliveConnectionUntilTheAddressChanges)
{
    TStubRestServer server;
    TDSRestConnection connection;
    connection.SetHost("127.0.0.1");
    connection.SetPort(server.Port());
    TServerMethods1Client proxy(connection);

    proxy.Deal();
    proxy.Players();
    connection.SetHost("127.0.0.1"); // the same address keeps the connection
    proxy.Deal();
    // A different host text opens a new connection even though it names the same machine.
    connection.SetHost("localhost");
    proxy.Deal();

    const std::vector<TRecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // RemotePort is the client's side of the TCP connection, so equal ports mean the same
    // kept-alive connection was reused.
    EXPECT_EQ(requests[1].RemotePort, requests[0].RemotePort);
    EXPECT_EQ(requests[2].RemotePort, requests[0].RemotePort);
    EXPECT_NE(requests[3].RemotePort, requests[0].RemotePort);
}

TEST(TDSRestConnectionTest, NoServerThrowsAndTheNextCallWorksOnceOneListens)
{
    const int port = UnusedPort();
    std::optional<TStubRestServer> server;
    TDSRestConnection connection;
    connection.SetHost("127.0.0.1");
    connection.SetPort(port);
    TServerMethods1Client proxy(connection);

    try {
        proxy.PlayerUpdate("Ann");
        FAIL() << "a call without a server returned";
    } catch (const ERestError &e) {
        // No HTTP reply was received, so Status is 0, and the message names the host and port that
        // were tried.
        EXPECT_EQ(std::string(e.what()), "Cannot connect to the server at 127.0.0.1:" + std::to_string(port));
        EXPECT_EQ(e.Status(), 0);
    }

    // The stub now listens on the very port that refused the first call.
    server.emplace(port);
    server->SetReply({200, R"({"result":["ok"]})"});
    EXPECT_EQ(vantjson::ValueText(*proxy.PlayerUpdate("Ann")), "ok");

    // A server that goes away and comes back: the dead kept-alive connection
    // is replaced, not reported.
    server.reset();
    server.emplace(port);
    server->SetReply({200, R"({"result":["again"]})"});
    EXPECT_EQ(vantjson::ValueText(*proxy.PlayerUpdate("Ann")), "again");
}

TEST(TDSRestConnectionTest, ServerThatNeverAnswersFailsAfterTheReadTimeout)
{
    const TSilentListener silent;
    TDSRestConnection connection;
    connection.SetHost("127.0.0.1");
    connection.SetPort(silent.Port());
    // The 200 ms read time-out must be the one named in the error.
    connection.SetReadTimeout(200ms);
    TServerMethods1Client proxy(connection);

    try {
        proxy.Players();
        FAIL() << "a call to a silent server returned";
    } catch (const ERestError &e) {
        // The configured time-out, not the 5 s default, was the one used.
        EXPECT_NE(std::string(e.what()).find("did not answer within 200 ms"), std::string::npos) << e.what();
    }
}

TEST(TDSRestConnectionTest, RepliesOverTheSizeLimitAreRefused)
{
    TStubRestServer server;
    TDSRestConnection connection;
    connection.SetHost("127.0.0.1");
    connection.SetPort(server.Port());
    connection.SetMaxReplySize(4096);
    TServerMethods1Client proxy(connection);

    // The wrapper {"result":[" is 12 bytes and "]} is 3, so the body is exactly 4096 bytes, right
    // at the limit.
    const std::string fits = R"({"result":[")" + std::string(4096 - 15, 'a') + R"("]})";
    server.SetReply({200, fits});
    EXPECT_EQ(vantjson::ValueText(*proxy.Players()).size(), fits.size() - 15);

    // A body over one megabyte, far past the 4096-byte limit.
    server.SetReply({200, R"({"result":[")" + std::string(1 << 20, 'a') + R"("]})"});
    try {
        proxy.Players();
        FAIL() << "an oversized reply was read";
    } catch (const ERestError &e) {
        EXPECT_NE(std::string(e.what()).find("longer than 4096 bytes"), std::string::npos) << e.what();
    }
    // The connection recovers for the next call.
    server.SetReply({});
    EXPECT_EQ(vantjson::ValueText(*proxy.Players()), "true");
}

TEST(TDSRestConnectionTest, RefusesAddressesThatAreNotPlainHostsOrPorts)
{
    TDSRestConnection connection;
    // An empty host, CR LF, a space, a slash, a "?", a non-ASCII letter and a bracketed IPv6
    // address are refused, and each refusal leaves the host at "localhost".
    for (const QString host : {"", "evil\r\nX-Injected: 1", "a b", "host/path", "host?x", "h\xc3\xa9", "[::1]"}) {
        EXPECT_THROW(connection.SetHost(host), ERestError) << host.toStdString();
        EXPECT_EQ(connection.Host(), "localhost");
    }
    // IPv4, bare IPv6, dotted names and an underscore are accepted.
    for (const QString host : {"192.168.1.20", "::1", "game-server.local", "a_b"})
        EXPECT_NO_THROW(connection.SetHost(host)) << host.toStdString();
    // Ports outside 1 to 65535 are refused and leave 16000 in place.
    for (const int port : {0, -1, 65536}) {
        EXPECT_THROW(connection.SetPort(port), ERestError) << port;
        EXPECT_EQ(connection.Port(), 16000);
    }
    // Only http is allowed; the name is matched without case and kept in lower case.
    EXPECT_THROW(connection.SetProtocol("https"), ERestError);
    EXPECT_NO_THROW(connection.SetProtocol("HTTP"));
    EXPECT_EQ(connection.Protocol(), "http");
}

} // namespace
