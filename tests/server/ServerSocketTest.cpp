// The whole server on real sockets (loopback inside the test namespace): the
// HTTP transport under the REST face, discovery, push channels and the
// computer players. Every port is 0, so runs never collide.
#include "ServerTestSupport.h"

#include "server/host/TDiscoveryResponder.h"
#include "server/host/THttpConnectionGuard.h"
#include "server/host/TPushHub.h"
#include "server/host/TRestFace.h"
#include "server/host/TVantServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

// Fixture that starts a whole server before each test; an ASSERT in SetUp skips the test body when
// Start fails, and the error text goes out with the failure.
class ServerSockets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(server.Start(error)) << error.toStdString();
    }

    // Sends one GET for a REST method under Base and returns the "result" member of the parsed
    // body; on any status but 200 it records a failure and returns an empty TServerJson without
    // parsing the body.
    TServerJson Call(const QByteArray &methodAndParams)
    {
        const THttpReply reply = HttpGet(server.HttpPort(), Base + methodAndParams);
        EXPECT_EQ(reply.Status, 200) << methodAndParams.constData() << " " << reply.Body.constData();
        return reply.Status == 200 ? serverjson::Parse(reply.Body.toStdString())["result"] : TServerJson();
    }

    // Waits for the next datagram on the socket; empty when none comes.
    static QByteArray NextDatagram(QUdpSocket &socket, int timeoutMs)
    {
        (void)QTest::qWaitFor([&] { return socket.hasPendingDatagrams(); }, timeoutMs);
        // The result of qWaitFor is dropped and the check made again, so a timeout gives an empty
        // array and no failure; tests use that empty array to prove that no answer came.
        return socket.hasPendingDatagrams() ? socket.receiveDatagram().data() : QByteArray();
    }

    // TestOptions() with its defaults: no computer players, state kept in memory, every port 0.
    TVantServer server{TestOptions(), {}};
};

// %C3%B6 decodes as UTF-8 to ö, and %2F becomes a slash inside the name instead of splitting the
// path, so player 1 is named Jörg/x.
TEST_F(ServerSockets, HttpCarriesTheRawPathAndKeepsTheConnection)
{
    // An encoded slash reaches the method inside its value.
    THttpReply reply = HttpGet(server.HttpPort(), Base + "RegisterPlayer/J%C3%B6rg%2Fx/c/");
    EXPECT_EQ(reply.Status, 200);
    // Compared byte for byte, so the layout of the reply (no spaces, the id as a string inside an
    // array) is tested too.
    EXPECT_EQ(reply.Body, R"({"result":["1"]})");
    EXPECT_EQ(server.Game().PlayerName(1), QStringLiteral("J\u00f6rg/x"));

    // Qt's URL parser reads a "%" without two hex digits after it as itself.
    reply = HttpGet(server.HttpPort(), Base + "RegisterPlayer/100%ZZ/c/");
    EXPECT_EQ(reply.Body, R"({"result":["2"]})");
    EXPECT_EQ(server.Game().PlayerName(2), QStringLiteral("100%ZZ"));

    // A 20000-byte path must be refused with 414 rather than handled.
    reply = HttpGet(server.HttpPort(), Base + "Players/" + QByteArray(20000, 'a'));
    EXPECT_EQ(reply.Status, 414);

    // Two requests on one kept-alive connection.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.HttpPort());
    ASSERT_TRUE(socket.waitForConnected(5000));
    QByteArray received;
    // Replies are gathered across both rounds; round i is done when i+1 result objects have
    // arrived, which shows that the second request was answered on the same connection.
    for (int i = 0; i < 2; ++i) {
        socket.write("GET " + Base + "Players/ HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] {
            received += socket.readAll();
            return received.count("{\"result\":") == i + 1;
        }, 5000));
    }
}

TEST_F(ServerSockets, AConnectionClosesAfterItsReplyWhenTheRequestAsksForIt)
{
    // Each row gives a version and an optional Connection header, and whether the server must
    // close after its reply. HTTP/1.0 closes unless keep-alive is asked for, and HTTP/1.1 stays
    // open unless a close token appears, even in a list and in another case, as in "Keep-Alive,
    // Close".
    const struct
    {
        const char *version;
        const char *connection;  // the Connection header, or none
        bool closes;
    } cases[] = {
        {"HTTP/1.0", nullptr, true},
        {"HTTP/1.0", "keep-alive", false},
        {"HTTP/1.1", "close", true},
        {"HTTP/1.1", "Keep-Alive, Close", true},
        {"HTTP/1.1", nullptr, false},
    };
    for (const auto &c : cases) {
        // Tags any failure with the row's version and header, or "-" when there is none.
        SCOPED_TRACE(testing::Message() << c.version << " " << (c.connection ? c.connection : "-"));
        const QByteArray request = "GET " + Base + "Players/ " + c.version + "\r\nHost: x\r\n" +
                                   (c.connection ? "Connection: " + QByteArray(c.connection) + "\r\n" : QByteArray()) +
                                   "\r\n";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.HttpPort());
        ASSERT_TRUE(socket.waitForConnected(10000));
        socket.write(request);
        QByteArray received;
        // The first reply must arrive before the state is checked, so a close seen afterwards
        // follows the reply.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (received += socket.readAll()).contains("{\"result\":"); }, 10000));
        if (c.closes) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000));
        } else {
            // Still open: a second request on it is answered.
            socket.write(request);
            EXPECT_TRUE(QTest::qWaitFor([&] { return (received += socket.readAll()).count("{\"result\":") == 2; },
                                        10000));
        }
    }
}

TEST_F(ServerSockets, OneAddressCannotTakeTheSlotsOfAnother)
{
    // One host holds its limit of idle connections...
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < TGuardedTcpServer::MaxConnectionsPerAddress; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, server.HttpPort());
        ASSERT_TRUE(held.back()->waitForConnected(10000));
    }
    // ...its next one is refused...
    QTcpSocket extra;
    extra.connectToHost(QHostAddress::LocalHost, server.HttpPort());
    // The TCP connect itself completes; the refusal shows only as the server closing the socket,
    // which is what the wait looks for.
    ASSERT_TRUE(extra.waitForConnected(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return extra.state() == QAbstractSocket::UnconnectedState; }, 10000));
    // The older connections stay up, so the server closed the newcomer and not one of them.
    for (const auto &socket : held)
        EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
    // ...and another machine is served all the same.
    const THttpReply reply =
        HttpExchange(server.HttpPort(), "GET " + Base + "Players/ HTTP/1.1\r\nHost: x\r\n\r\n", QHostAddress("127.0.0.2"));
    EXPECT_EQ(reply.Status, 200);
}

TEST_F(ServerSockets, ARequestTrickledAByteAtATimeHoldsNoConnection)
{
    // Each byte comes well within the idle time; the request never ends.
    QTcpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
    socket.connectToHost(QHostAddress::LocalHost, server.HttpPort());
    ASSERT_TRUE(socket.waitForConnected(10000));
    QTimer trickle;
    // A byte every 500 ms keeps the connection from ever falling silent for long, yet the server
    // must still close it: the limit covers the whole unfinished request, not only the gaps
    // between bytes.
    QObject::connect(&trickle, &QTimer::timeout, [&socket] { socket.write("G"); });
    trickle.start(500);
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 25000));
}

TEST_F(ServerSockets, OversizedOrBrokenRequestsNeverStopTheServer)
{
    // A 100 MB Content-Length with 300 KB of body behind it, a first line that is not HTTP, and a
    // 200 KB header line.
    const QByteArray requests[] = {
        "GET " + Base + "Players/ HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n" + QByteArray(300000, 'x'),
        "NOT HTTP AT ALL\r\n\r\n",
        "GET " + Base + "Players/ HTTP/1.1\r\nX-Big: " + QByteArray(200000, 'h') + "\r\n\r\n",
    };
    for (const QByteArray &request : requests) {
        const THttpReply reply = HttpExchange(server.HttpPort(), request);
        // Any status but 200 passes; left(40) keeps the failure message short.
        EXPECT_NE(reply.Status, 200) << request.left(40).constData();
    }
    // A plain request still gets 200 afterwards, so none of the three stopped the server.
    EXPECT_EQ(HttpGet(server.HttpPort(), Base + "Players/").Status, 200);
}

TEST(RestFaceSockets, SilentConnectionsAreClosed)
{
    TRestFace face({}, {});
    // The face on its own with a 200 ms idle time; port 0 asks for a free port, and 0 coming back
    // means Listen failed.
    const quint16 port = face.Listen(QHostAddress::LocalHost, 0, std::chrono::milliseconds(200));
    ASSERT_NE(port, 0);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(socket.waitForConnected(5000));
    // The length 4 is needed because the literal starts with a NUL byte and would otherwise be
    // read as empty.
    socket.write(QByteArray("\0\xff\x01\x02", 4));  // never a whole request
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
}

TEST_F(ServerSockets, DiscoveryAnswersHelloAndIgnoresEverythingElse)
{
    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    const auto send = [&](const QByteArray &data) {
        client.writeDatagram(data, QHostAddress::LocalHost, server.DiscoveryPort());
    };

    send("Hello");
    const QByteArray answer = NextDatagram(client, 5000);
    // Parsed and dumped again before the comparison, so the announcement is checked as JSON; it
    // gives the address and HTTP port at which a client reaches the REST face.
    const TServerJson announcement = serverjson::Parse(answer.toStdString());
    EXPECT_EQ(announcement.dump(), R"({"Application":"VantServer","Host":"127.0.0.1","Port":)" +
                                       std::to_string(server.HttpPort()) + "}");

    // Wrong case, a trailing newline, a prefix, an empty datagram and Hello with 9000 bytes after
    // it: only the exact five bytes get an answer.
    for (const QByteArray &other : {QByteArray("hello"), QByteArray("Hello\n"), QByteArray("Hell"), QByteArray(),
                                    QByteArray("Hello") + QByteArray(9000, '!')})
        send(other);
    // 300 ms of silence stands for no answer to any of them.
    EXPECT_TRUE(NextDatagram(client, 300).isEmpty());
    send("Hello");
    // The same bytes come back afterwards, so the ignored datagrams changed nothing.
    EXPECT_EQ(NextDatagram(client, 5000), answer);
}

TEST(DiscoverySockets, AnswersAreLimitedPerAddressAndInAllAndTheRestCounted)
{
    int dropped = 0;
    QStringList reports;
    TDiscoveryResponder responder(
        16000, QStringLiteral("127.0.0.1"),
        [&](const QString &line) {
            const QRegularExpressionMatch count =
                QRegularExpression(QStringLiteral(R"(^Discovery: (\d+) requests left unanswered)")).match(line);
            if (count.hasMatch()) {
                dropped += count.captured(1).toInt();
                reports.append(line);
            }
        },
        nullptr, std::chrono::milliseconds(100));
    const quint16 port = responder.Listen(0);
    ASSERT_NE(port, 0);

    // Twenty-five hosts ask six times each, at once (few enough datagrams
    // for the socket's buffer).
    std::vector<std::unique_ptr<QUdpSocket>> hosts;
    QElapsedTimer took;
    took.start();
    for (int h = 0; h < 25; ++h) {
        hosts.push_back(std::make_unique<QUdpSocket>());
        ASSERT_TRUE(hosts.back()->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(10 + h)), 0));
        for (int i = 0; i < 6; ++i)
            hosts.back()->writeDatagram("Hello", QHostAddress::LocalHost, port);
    }
    std::vector<int> answers(hosts.size());
    // Drains every host's waiting answers into its own count and returns the total; counts carry
    // over between calls.
    const auto answered = [&] {
        int all = 0;
        for (size_t h = 0; h < hosts.size(); ++h) {
            while (hosts[h]->hasPendingDatagrams()) {
                hosts[h]->receiveDatagram();
                ++answers[h];
            }
            all += answers[h];
        }
        return all;
    };
    // Every request is either answered or counted as left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered() + dropped == 150; }, 20000)) << answered() << " + " << dropped;
    // The limits hold per second, so the bound counts whole seconds elapsed plus two for windows
    // cut at either end; a burst that took 300 ms gives 0 + 2 = 2, allowing 2 × MaxInAll answers
    // in all and 2 × MaxPerSource to one host.
    const qint64 seconds = took.elapsed() / 1000 + 2; // the windows the burst may have touched
    EXPECT_LE(answered(), TDiscoveryResponder::MaxInAll * seconds);
    EXPECT_LE(*std::max_element(answers.begin(), answers.end()), TDiscoveryResponder::MaxPerSource * seconds);
    // The burst is larger than the limits allow at once, so something must have been counted as
    // left.
    EXPECT_GT(dropped, 0);
    // The first report names its window and both limits as numbers.
    EXPECT_TRUE(reports.front().contains(QLatin1String("in the last 0.1 s (at most 5 answers a second to one address, "
                                                         "100 in all)")))
        << reports.front().toStdString();
}

TEST_F(ServerSockets, PushChannelsCarryUpdatesAndPlayerChanges)
{
    TPushClient update(server.PushPort(), QStringLiteral("ann-Update"));
    TPushClient comm(server.PushPort(), QStringLiteral("ann-Comm"));
    ASSERT_TRUE(update.Connected() && comm.Connected());
    // Each client registers one channel with a callback of the same name, and the "registered"
    // reply echoes that callback.
    update.Send(R"({"type":"register","channel":"VantUpdate","callback":"VantUpdate"})");
    comm.Send(R"({"type":"register","channel":"VantComm","callback":"VantComm"})");
    EXPECT_EQ(update.WaitForType("registered").dump(), R"({"type":"registered","callback":"VantUpdate"})");
    EXPECT_EQ(comm.WaitForType("registered")["callback"], "VantComm");

    // Builds a predicate that matches push messages on one channel.
    const auto isPush = [](const char *channel) {
        return [channel](const TServerJson &m) { return m.value("type", "") == "push" && m.value("channel", "") == channel; };
    };
    // Registering a player pushes on VantComm with no callback and an integer id; the client
    // answers by sending that id back with a value.
    Call("RegisterPlayer/Ann/ann/");
    const TServerJson commPush = comm.WaitFor(isPush("VantComm"));
    ASSERT_FALSE(commPush.is_null());
    EXPECT_TRUE(commPush["callback"].is_null());
    EXPECT_TRUE(commPush["id"].is_number_integer());
    comm.Send(R"({"type":"answer","id":)" + QByteArray::number(commPush["id"].get<qint64>()) + R"(,"value":true})");

    Call("RegisterPlayer/Bob/bob/");
    // Cleared so that WaitFor finds only the push that the deal causes.
    update.Messages().clear();
    Call("Deal/");
    EXPECT_FALSE(update.WaitFor(isPush("VantUpdate")).is_null());
    // comm registered only VantComm, so it must not see this push; 100 ms is enough when absence
    // is the expected result.
    EXPECT_TRUE(comm.WaitFor(isPush("VantUpdate"), 100).is_null()) << "each channel only gets its own pushes";

    // Garbage gets an error; the connection stays and still gets pushes.
    for (const QByteArray &garbage : {QByteArray("{not json"), QByteArray("[1,2]"), QByteArray(R"({"type":"dance"})"),
                                      QByteArray(R"({"type":"register","channel":7})"),
                                      QByteArray(8000, '[') + QByteArray(8000, ']'),
                                      QByteArray(R"({"type":"unregister","callback":"Nope"})")}) {
        update.Messages().clear();
        update.Send(garbage);
        EXPECT_EQ(update.WaitForType("error")["message"].is_string(), true) << garbage.constData();
    }
    // Messages were cleared before the last send, so the first one left is the reply to the
    // unknown callback.
    EXPECT_EQ(update.Messages().front()["message"], "Unknown callback");
    // A binary frame too; the NewGame push that follows and Connected show that the channel
    // survived all of it.
    update.Socket().sendBinaryMessage("\x01\x02");
    update.Messages().clear();
    Call("NewGame/");
    EXPECT_FALSE(update.WaitFor(isPush("VantUpdate")).is_null());
    EXPECT_TRUE(update.Connected());

    // Unregistered, the callback gets no more pushes.
    update.Send(R"({"type":"unregister","callback":"VantUpdate"})");
    update.Messages().clear();
    Call("Deal/");
    EXPECT_TRUE(update.WaitFor(isPush("VantUpdate"), 200).is_null());
}

TEST_F(ServerSockets, ASeatFreesUpWhenItsChannelsClose)
{
    // Kept in a unique_ptr so its state can be watched after a second client with the same
    // managerId takes over.
    auto update = std::make_unique<TPushClient>(server.PushPort(), QStringLiteral("ann-Update"));
    Call("RegisterPlayer/Ann/ann/");
    // The hub knows client "ann" from the managerId "ann-Update"; a prefix such as "an" does not
    // match it.
    EXPECT_TRUE(server.Hub().IsClientConnected(QStringLiteral("ann")));
    EXPECT_FALSE(server.Hub().IsClientConnected(QStringLiteral("an")));

    // The same manager connecting again replaces its old connection.
    TPushClient again(server.PushPort(), QStringLiteral("ann-Update"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !update->Connected(); }, 5000));
    again.Socket().close();
    // Once the last channel of "ann" is closed, the hub no longer reports the client as connected.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server.Hub().IsClientConnected(QStringLiteral("ann")); }, 5000));

    // Without a manager id there is no channel.
    TPushClient anonymous(server.PushPort(), QString());
    EXPECT_EQ(anonymous.WaitForType("error")["message"], "A managerId is required");
}

TEST(PushHubSockets, AClientThatStopsReadingIsCutOff)
{
    TPushHub hub({});
    const quint16 port = hub.Listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);
    TRawPushClient client;
    // A 1024-byte read buffer makes the client stop reading, so the hub's outgoing data piles up.
    client.Socket.setReadBufferSize(1024);  // reads no further once this is full
    ASSERT_TRUE(client.Open(port, "slow-Update"));
    client.Send(TRawPushClient::TOpcode::Text, R"({"type":"register","channel":"VantUpdate","callback":"VantUpdate"})");
    // Broadcast returns how many clients it reached; waiting for 1 makes sure the register was
    // handled before the flood starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub.Broadcast(QStringLiteral("VantUpdate"), 0) == 1; }, 5000));

    const TServerJson big(std::string(64 * 1024, 'x'));
    // Up to 1000 strings of 64 KiB each; processEvents lets the hub write and notice the backlog,
    // and the loop stops as soon as the client is cut off.
    for (int i = 0; i < 1000 && hub.IsClientConnected(QStringLiteral("slow")); ++i) {
        hub.Broadcast(QStringLiteral("VantUpdate"), big);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(hub.IsClientConnected(QStringLiteral("slow")));
}

TEST(PushHubSockets, AConnectionThatStopsAnsweringPingsIsDropped)
{
    using TOpcode = TRawPushClient::TOpcode;
    TPushHub hub({});
    const quint16 port = hub.Listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);
    TRawPushClient alive, gone;  // alive answers the ping by hand, gone never does
    ASSERT_TRUE(alive.Open(port, "alive-Update"));
    ASSERT_TRUE(gone.Open(port, "gone-Update"));

    // One round pings both; alive answers, and the hub's reply to a message
    // sent after the pong shows that the pong has been read.
    hub.PingAll();
    ASSERT_TRUE(alive.WaitForFrame(TOpcode::Ping));
    // The text message after the pong gets an error reply from the hub, and that reply can only
    // come once the pong before it was read.
    alive.Send(TOpcode::Pong, {});
    alive.Send(TOpcode::Text, R"({"type":"nonsense"})");
    ASSERT_TRUE(alive.WaitForFrame(TOpcode::Text));

    // The next round drops the one that did not answer, whatever the time.
    hub.PingAll();
    EXPECT_FALSE(hub.IsClientConnected(QStringLiteral("gone")));
    EXPECT_TRUE(hub.IsClientConnected(QStringLiteral("alive")));

    // The rounds run on their own with an interval.
    TRawPushClient silent;
    ASSERT_TRUE(silent.Open(port, "silent-Update"));
    ASSERT_TRUE(hub.IsClientConnected(QStringLiteral("silent")));
    // From here rounds run from a timer, and silent, which never answers a ping, must be dropped
    // within the wait.
    hub.SetPingInterval(50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hub.IsClientConnected(QStringLiteral("silent")); }, 10000));
}

TEST(ServerBots, ComputerPlayersOfEveryLevelPlayAGameToItsEnd)
{
    TServerOptions options = TestOptions();
    // One robot per level; names are the level, "Robot" and the seat number.
    options.Bots = {TBotLevel::Easy, TBotLevel::Normal, TBotLevel::Hard};
    options.Think = {16, std::chrono::milliseconds(0)};
    TVantServer server(options, {});
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    ASSERT_EQ(server.Game().Players().size(), 3u);
    EXPECT_EQ(server.Game().Players().front().name, "Easy Robot 1");
    EXPECT_EQ(server.Game().Players().back().name, "Hard Robot 3");
    EXPECT_EQ(HttpGet(server.HttpPort(), Base + "Deal/").Status, 200);
    // With no person seated, the robots play the dealt game to its end within 60 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Game().IsOver(); }, 60000));
    // A person on this machine can neither take nor play a robot's seat.
    EXPECT_EQ(HttpGet(server.HttpPort(), Base + "RegisterPlayer/easy%20robot%201/c/").Status, 500);
    // Playing a robot's seat from this machine is a normal result carrying "Not your seat", not an
    // HTTP error.
    EXPECT_EQ(HttpGet(server.HttpPort(), Base + "EndTurn/1/").Body, R"({"result":["Not your seat"]})");
}

TEST(ServerBots, TheServerAnswersWhileAHardPlayerThinksAndItsMoveWaitsForAStillTable)
{
    TServerOptions options = TestOptions();
    options.Bots = {TBotLevel::Hard};
    options.Think = {0, std::chrono::milliseconds(1500)};
    TVantServer server(options, {});
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    ASSERT_EQ(HttpGet(server.HttpPort(), Base + "RegisterPlayer/Ann/ann-client/").Status, 200);
    TVantGame &game = server.Game();
    // The robot sends and has six cards to weigh; Ann defends.
    TGameArrangement position;
    // Two six-card hands, a six-card deck and a trump card from that deck; Arrange returns an
    // empty string when it accepts the position.
    position.hands = {{0, 9, 18, 27, 36, 45}, {1, 10, 19, 28, 37, 46}};
    position.deck = {2, 11, 20, 29, 38, 47};
    position.trumpCard = 47;
    ASSERT_EQ(game.Arrange(position), "");
    // Kept so that the robot's move shows up as exactly one revision step.
    const std::uint64_t dealt = game.Revision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.BotsThinking(); }, 10000));
    // Answered, pushes and all, while the robot still thinks.
    EXPECT_EQ(HttpGet(server.HttpPort(), Base + "PlayerUpdate/Ann/").Status, 200);
    EXPECT_TRUE(server.BotsThinking());
    EXPECT_EQ(game.Revision(), dealt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.Revision() == dealt + 1; }, 20000));
    EXPECT_EQ(game.Table().size(), 1u) << "the robot opened";

    // A change made while it thinks sends its thought away: the move it
    // makes is the one it thought about the table as it then was.
    ASSERT_EQ(game.EndTurn(game.Players().back().id).accepted, true); // Ann picks up
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.BotsThinking(); }, 10000));
    const std::uint64_t before = game.Revision();
    ASSERT_TRUE(game.RemovePlayer(game.Players().back().id)); // and leaves: the game is over
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.BotsThinking(); }, 20000));
    // Only the removal counts: one step more shows the robot's move, based on the old table, was
    // thrown away.
    EXPECT_EQ(game.Revision(), before + 1) << "nothing was played on a game that moved on";
}

TEST(ServerProgram, ExitsWithCode2OnABadCommandLine)
{
    QProcess program;
    // VANT_SERVER_PATH names the built program; "many" is not a valid --bots value, so it exits
    // with 2 and names the option on stderr.
    program.start(QStringLiteral(VANT_SERVER_PATH), {QStringLiteral("--bots"), QStringLiteral("many")});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains("--bots"));

    // --help exits with 0 and lists the options on stdout, --discovery-port among them.
    program.start(QStringLiteral(VANT_SERVER_PATH), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().contains("--discovery-port"));
}

} // namespace
