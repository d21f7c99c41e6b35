// A stranger on the same network, against the real server and the real client
// window: every loopback address but 127.0.0.1 is another machine (the server
// runs with --loopback-machines), so each attack comes from an address of its
// own, as it would from a laptop at the party. Each test makes one attack and
// checks that it fails while the honest player at 127.0.0.1 goes on playing;
// the last one makes them all at once during a whole game.
#include "PlayedGame.h"

#include "net/TIdUDPServer.h"
#include "net/TServerProbe.h"
#include "tests/common/HttpExchange.h"
#include "tests/common/RawPushClient.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <list>

namespace {

const QColor GreenLight = QColor::fromRgba(0xFF008000);

QPoint Centre(const QQuickItem &AItem)
{
    return AItem.mapToScene(QPointF(AItem.width() / 2, AItem.height() / 2)).toPoint();
}

// A machine elsewhere on the network: everything it sends comes from its own
// loopback address.
class THost
{
public:
    explicit THost(int ALastByte) : Address(QStringLiteral("127.0.0.%1").arg(ALastByte)) {}

    THttpReply Call(quint16 AHttpPort, const QByteArray &AMethodAndParameters) const
    {
        return HttpExchange(AHttpPort,
                            "GET /datasnap/rest/TServerMethods1/" + AMethodAndParameters + " HTTP/1.1\r\nHost: x\r\n\r\n",
                            Address);
    }
    void Send(quint16 APort, const QByteArray &ADatagram) const
    {
        QUdpSocket socket;
        ASSERT_TRUE(socket.bind(Address, 0));
        ASSERT_EQ(socket.writeDatagram(ADatagram, QHostAddress::LocalHost, APort), ADatagram.size());
    }

    const QHostAddress Address;
};

QByteArray AnnouncementOf(quint16 AHttpPort, const QString &AHost = QStringLiteral("127.0.0.1"))
{
    return QStringLiteral(R"({"Application":"VantServer","Host":"%1","Port":%2})").arg(AHost).arg(AHttpPort).toUtf8();
}

// A host that accepts connections and never answers them.
class TBlackHole
{
public:
    explicit TBlackHole(const QHostAddress &AAddress)
    {
        EXPECT_TRUE(FServer.listen(AAddress, 0));
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = FServer.nextPendingConnection())
                Accepted.push_back(socket);
        });
    }
    quint16 Port() const { return FServer.serverPort(); }
    bool HoldsAnOpenConnection() const
    {
        return std::any_of(Accepted.begin(), Accepted.end(),
                           [](const QTcpSocket *s) { return s->state() == QAbstractSocket::ConnectedState; });
    }

    void LetGo()
    {
        for (QTcpSocket *socket : Accepted)
            socket->abort();
    }

    std::vector<QTcpSocket *> Accepted; // owned by the server

private:
    QTcpServer FServer;
};

// Hosts that hold every REST connection the server lets them have, open
// another as soon as one is closed, and on those of the trickling hosts send
// one byte of a request a second, never a whole one.
class TConnectionHogs : public QObject
{
public:
    TConnectionHogs(quint16 AHttpPort, int AFirstHost, int AIdleHosts, int ATricklingHosts)
        : FPort(AHttpPort)
    {
        for (int h = 0; h < AIdleHosts + ATricklingHosts; ++h)
            for (int c = 0; c < TCPPerHost; ++c)
                Open(QHostAddress(QStringLiteral("127.0.0.%1").arg(AFirstHost + h)), h >= AIdleHosts);
        connect(&FTrickle, &QTimer::timeout, this, [this] {
            for (TConnection &connection : FConnections)
                if (connection.Trickles && connection.Socket->state() == QAbstractSocket::ConnectedState)
                    connection.Sent += connection.Socket->write("G");
        });
        FTrickle.start(1000);
    }
    ~TConnectionHogs() override
    {
        // Closing them now must not open others.
        for (TConnection &connection : FConnections)
            connection.Socket->disconnect(this);
    }
    int OpenConnections() const
    {
        return static_cast<int>(std::count_if(FConnections.begin(), FConnections.end(), [](const TConnection &c) {
            return c.Socket->state() == QAbstractSocket::ConnectedState;
        }));
    }
    int TricklersCut = 0; // connections the server closed after bytes of a request

    static constexpr int TCPPerHost = 8;

private:
    struct TConnection
    {
        std::unique_ptr<QTcpSocket> Socket;
        bool Trickles;
        qint64 Sent = 0;
    };

    void Open(const QHostAddress &AFrom, bool ATrickles)
    {
        TConnection &connection = FConnections.emplace_back(TConnection{std::make_unique<QTcpSocket>(), ATrickles});
        QTcpSocket *socket = connection.Socket.get();
        (void)socket->bind(AFrom);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, AFrom, ATrickles] {
            // The socket that signals goes with the event loop.
            FConnections.remove_if([this, socket](TConnection &c) {
                if (c.Socket.get() != socket)
                    return false;
                if (c.Sent > 0)
                    ++TricklersCut;
                c.Socket.release()->deleteLater();
                return true;
            });
            Open(AFrom, ATrickles);
        });
        socket->connectToHost(QHostAddress::LocalHost, FPort);
    }

    quint16 FPort;
    std::list<TConnection> FConnections;
    QTimer FTrickle;
};

class AdversaryTest : public PlayedGameTest
{
protected:
    AdversaryTest()
        : PlayedGameTest({"--loopback-machines", "--bots", "1", "--bot-delay", "20", "--seed", "7"})
    {
    }

    quint16 Http() const { return Server.Ports().Http; }
    static quint16 DiscoveryPortOf(const TSeat &ASeat) { return ASeat.Form->IdUDPServer1->Bindings.front().Port; }
    static bool GreenLightOn(const TSeat &ASeat)
    {
        return ASeat.Form->ColorButton1->property("color").value<QColor>() == GreenLight;
    }
    bool AtTheServer(const TSeat &ASeat) const
    {
        return ASeat.Form->DSRestConnection1->Host() == "127.0.0.1" && ASeat.Form->DSRestConnection1->Port() == Http();
    }
    // Registers the seat and deals by pointer; waits for its hand.
    void SitDownAndDeal(TSeat &ASeat)
    {
        ASSERT_NO_FATAL_FAILURE(ShowAndRegister(ASeat));
        ASSERT_TRUE(QTest::qWaitFor([&] { return GreenLightOn(ASeat); }, 10000)) << Log.Texts().join(u'\n').toStdString();
        Click(ASeat, ASeat.Form->ImageDeal->mapToScene(QPointF(46, 45)).toPoint());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ASeat.Hand().empty(); }, 10000))
            << Log.Texts().join(u'\n').toStdString();
    }
    // The cards the server holds for the player, as her machine reads them.
    QString HandAtTheServer(const QString &AName)
    {
        const TJSONValuePtr document = Observer.Server().PlayerUpdate(AName);
        const TJSONValue *hand = document ? vantjson::FindValue(*document, QStringLiteral("hand")) : nullptr;
        return hand ? QString::fromStdString(hand->Dump()) : QString();
    }
    int AnnIdAtTheServer()
    {
        const TJSONValuePtr players = Observer.Server().Players();
        const QString all = players ? QString::fromStdString(players->Dump()) : QString();
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(R"("name":"Ann","id":(\d+))")).match(all);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }
    // A refusal is an error, or for a move the reason as its result.
    static void ExpectRefused(const THttpReply &AReply, const char *AWhy)
    {
        EXPECT_TRUE(AReply.Body.contains(AWhy)) << AReply.Status << " " << AReply.Body.constData();
    }
};

TEST_F(AdversaryTest, AnAnnouncementFromAnotherHostMovesASeatedPlayerOnlyWhenSheAsked)
{
    TVantServerProcess decoy{FreeServerPorts(), {"--loopback-machines"}};
    QString error;
    ASSERT_TRUE(decoy.Start(error)) << error.toStdString();
    TSeat ann(MakeClientWindow(Server.Ports()), QStringLiteral("Ann"));
    TDialogService::TInstall answersForThePlayer(Dialogs);
    ASSERT_NO_FATAL_FAILURE(SitDownAndDeal(ann));
    const QString hand = HandAtTheServer(QStringLiteral("Ann"));

    const THost mallory(2);
    mallory.Send(DiscoveryPortOf(ann), AnnouncementOf(decoy.Ports().Http));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Log.StartingWith(QStringLiteral("Vant Client Ignored an announcement")) > 0; },
                                10000));
    EXPECT_TRUE(AtTheServer(ann));
    EXPECT_TRUE(GreenLightOn(ann));

    // Her name, her hand and her cards stay hers.
    ExpectRefused(mallory.Call(Http(), "RegisterPlayer/Ann/mallory-client/"), "The name Ann is in use on another machine");
    EXPECT_FALSE(mallory.Call(Http(), "PlayerUpdate/Ann/").Body.contains("\"hand\":[1"));
    const int annId = AnnIdAtTheServer();
    ASSERT_NE(annId, 0);
    ExpectRefused(mallory.Call(Http(), QStringLiteral("PlayCard/%1/%2/").arg(annId).arg(ann.Hand().front().first).toUtf8()),
                  "Not your seat");
    EXPECT_EQ(HandAtTheServer(QStringLiteral("Ann")), hand);

    // The server icon asks for servers: the answer of the one in use changes
    // nothing, another's may take her there.
    // The light shows the status bar with the icon.
    Click(ann, Centre(*ann.Form->ColorButton1));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ann.Form->LayoutStatus->isVisible() && ann.Form->LayoutStatus->opacity() == 1.0; }, 10000));
    Log.Clear();
    Click(ann, Centre(*ann.Form->Image1));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Log.StartingWith(QStringLiteral("Vant Client Ignored an announcement of the server in use")) > 0; },
        10000))
        << Log.Texts().join(u'\n').toStdString();
    mallory.Send(DiscoveryPortOf(ann), AnnouncementOf(decoy.Ports().Http));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ann.Form->DSRestConnection1->Port() == decoy.Ports().Http; }, 10000))
        << Log.Texts().join(u'\n').toStdString();
}

TEST_F(AdversaryTest, ASeatWhoseClientDroppedWaitsForItsPlayer)
{
    auto ann = std::make_unique<TSeat>(MakeClientWindow(Server.Ports()), QStringLiteral("Ann"));
    TDialogService::TInstall answersForThePlayer(Dialogs);
    ASSERT_NO_FATAL_FAILURE(SitDownAndDeal(*ann));
    const QString hand = HandAtTheServer(QStringLiteral("Ann"));
    const int annId = AnnIdAtTheServer();
    const int card = ann->Hand().front().first;

    ann.reset(); // her program is gone, and its channels with it
    // A player at the table learns from the server when it has seen them go.
    const THost mallory(2), late(3);
    ASSERT_EQ(late.Call(Http(), "RegisterPlayer/Mallory/late-client/").Status, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.Call(Http(), "DeletePlayer/Ann/").Body.contains("Ann may come back"); },
                                10000));
    for (const THost *thief : {&mallory, &late}) {
        ExpectRefused(thief->Call(Http(), "RegisterPlayer/Ann/thief-client/"), "The name Ann is in use on another machine");
        ExpectRefused(thief->Call(Http(), QStringLiteral("PlayCard/%1/%2/").arg(annId).arg(card).toUtf8()),
                      "Not your seat");
    }
    ExpectRefused(mallory.Call(Http(), "DeletePlayer/Ann/"), "Only players at the table can remove players");

    // She starts the program again on her machine and finds her cards.
    TSeat back(MakeClientWindow(Server.Ports()), QStringLiteral("Ann"));
    ASSERT_NO_FATAL_FAILURE(ShowAndRegister(back));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !back.Hand().empty(); }, 10000));
    EXPECT_EQ(HandAtTheServer(QStringLiteral("Ann")), hand);
}

TEST_F(AdversaryTest, TableWideCallsComeOnlyFromTheTable)
{
    TSeat ann(MakeClientWindow(Server.Ports()), QStringLiteral("Ann"));
    TDialogService::TInstall answersForThePlayer(Dialogs);
    ASSERT_NO_FATAL_FAILURE(SitDownAndDeal(ann));
    const QString hand = HandAtTheServer(QStringLiteral("Ann"));

    const THost stranger(2);
    const struct
    {
        QByteArray Call;
        const char *Refusal;
    } fromNoSeat[] = {
        {"NewGame/", "Only players at the table can start a new game"},
        {"Deal/", "Only players at the table can deal"},
        {"DeletePlayer/Ann/", "Only players at the table can remove players"},
        {"DeletePlayer/Normal%20Robot%201/", "Only players at the table can remove players"},
        {"StateChange/", "Only players at the table can ask everyone to redraw"},
    };
    for (const auto &c : fromNoSeat)
        ExpectRefused(stranger.Call(Http(), c.Call), c.Refusal);

    // Someone who sat down may remove the computer player and himself, not Ann.
    const THost late(3);
    ASSERT_EQ(late.Call(Http(), "RegisterPlayer/Mallory/late-client/").Status, 200);
    ExpectRefused(late.Call(Http(), "DeletePlayer/Ann/"), "Ann is connected: only Ann can leave the table");
    EXPECT_EQ(late.Call(Http(), "DeletePlayer/Mallory/").Status, 200);

    EXPECT_EQ(HandAtTheServer(QStringLiteral("Ann")), hand);
    EXPECT_NE(AnnIdAtTheServer(), 0);
    EXPECT_TRUE(ann.Loser().isEmpty());
}

TEST_F(AdversaryTest, AThousandPushConnectionsFromOneHostLeaveRoomForAPlayer)
{
    const THost flooder(2);
    std::vector<std::unique_ptr<TRawPushClient>> flood;
    for (int i = 0; i < 1000; ++i) {
        flood.push_back(std::make_unique<TRawPushClient>());
        ASSERT_TRUE(flood.back()->Open(Server.Ports().Push, "flood" + QByteArray::number(i) + "-Update", flooder.Address));
    }

    TSeat ann(MakeClientWindow(Server.Ports()), QStringLiteral("Ann"));
    TDialogService::TInstall answersForThePlayer(Dialogs);
    ASSERT_NO_FATAL_FAILURE(SitDownAndDeal(ann));
    const int open = static_cast<int>(std::count_if(flood.begin(), flood.end(), [](const auto &c) {
        return c->Socket.state() == QAbstractSocket::ConnectedState;
    }));
    EXPECT_LE(open, 8) << "push channels one host still holds";
}

TEST_F(AdversaryTest, HostsHoldingRestConnectionsLockNobodyOut)
{
    // Ten hosts hold their connections idle, ten trickle a byte a second:
    // 160 connections for the server's 128.
    TConnectionHogs hogs(Http(), 10, 10, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hogs.OpenConnections() >= 128; }, 20000)) << hogs.OpenConnections();

    TSeat ann(MakeClientWindow(Server.Ports()), QStringLiteral("Ann"));
    TDialogService::TInstall answersForThePlayer(Dialogs);
    ASSERT_NO_FATAL_FAILURE(SitDownAndDeal(ann));
    // A request that never arrives whole holds no connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hogs.TricklersCut > 0; }, 30000));
    EXPECT_EQ(Observer.Server().Players() != nullptr, true);
}

TEST_F(AdversaryTest, HelloFloodsGetFewAnswers)
{
    const THost flooder(2);
    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(flooder.Address, 0));
    QElapsedTimer took;
    took.start();
    for (int i = 0; i < 1000; ++i)
        socket.writeDatagram("Hello", QHostAddress::LocalHost, Server.Ports().Discovery);
    // The server reads its datagrams in order: once another host's Hello
    // is answered, every answer to the flood has been sent.
    QUdpSocket marker;
    ASSERT_TRUE(marker.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    marker.writeDatagram("Hello", QHostAddress::LocalHost, Server.Ports().Discovery);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker.hasPendingDatagrams(); }, 10000));
    int answers = 0;
    while (socket.hasPendingDatagrams()) {
        socket.receiveDatagram();
        ++answers;
    }
    // At most five in each second the flood lasted.
    EXPECT_LE(answers, 5 * (took.elapsed() / 1000 + 2)) << "answers to 1000 Hellos in " << took.elapsed() << " ms";

    // A player's window still finds the server.
    TSeat ann(MakeClientWindow(Server.Ports()), QStringLiteral("Ann"));
    TDialogService::TInstall answersForThePlayer(Dialogs);
    ASSERT_NO_FATAL_FAILURE(ShowAndRegister(ann));
}

TEST_F(AdversaryTest, AServerThatNeverAnswersFreezesNoWindowAndOnlyTheNewestAnnouncementCounts)
{
    TSeat ann(MakeClientWindow(Server.Ports()), QStringLiteral("Ann"));
    TDialogService::TInstall answersForThePlayer(Dialogs);
    ann.Form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ann.Form->LayoutRegister->isVisible() && AtTheServer(ann); }, 10000));
    TVantServerProcess decoy{FreeServerPorts(), {"--loopback-machines"}};
    QString error;
    ASSERT_TRUE(decoy.Start(error)) << error.toStdString();

    // However slow this machine, the window's question outlasts the test's
    // keys; the prankster then lets go.
    ann.Form->ServerProbe().SetTimeout(std::chrono::minutes(2));
    const THost prankster(2);
    TBlackHole blackHole(prankster.Address);
    prankster.Send(DiscoveryPortOf(ann), AnnouncementOf(blackHole.Port(), prankster.Address.toString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !blackHole.Accepted.empty(); }, 10000));
    // While the black hole holds the window's question, two more servers are
    // announced, then the player types her name.
    prankster.Send(DiscoveryPortOf(ann), AnnouncementOf(decoy.Ports().Http));
    prankster.Send(DiscoveryPortOf(ann), AnnouncementOf(Http()));
    ASSERT_TRUE(ann.Form->Window()->activeFocusItem()
                && ann.Form->ComboEditPlayers->isAncestorOf(ann.Form->Window()->activeFocusItem()));
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_N, Qt::Key_N})
        QTest::keyClick(ann.Form->Window(), key);
    EXPECT_EQ(ann.Form->ComboEditPlayers->property("editText").toString(), "ann");
    EXPECT_TRUE(blackHole.HoldsAnOpenConnection()) << "the window answered keys only once the black hole let go";
    blackHole.LetGo();

    // The black hole is given up; of the two others only the newest is asked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Log.StartingWith(QStringLiteral("Vant Client Ignored an announcement of 127.0.0.2")) > 0
                   && Log.StartingWith(QStringLiteral("Vant Client Found Server at 127.0.0.1:%1").arg(Http())) > 1;
        },
        10000))
        << Log.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Log.StartingWith(QStringLiteral("Vant Client Found Server at 127.0.0.1:%1").arg(decoy.Ports().Http)), 0);
    EXPECT_TRUE(AtTheServer(ann));
    Key(ann, Qt::Key_Return);
    EXPECT_FALSE(ann.Form->LayoutRegister->isVisible()) << Log.Texts().join(u'\n').toStdString();
}

TEST_F(AdversaryTest, APlayerFinishesAGameWhileEveryAttackGoesOn)
{
    TVantServerProcess decoy{FreeServerPorts(), {"--loopback-machines"}};
    QString error;
    ASSERT_TRUE(decoy.Start(error)) << error.toStdString();
    const THost mallory(2), flooder(3), prankster(4);
    TBlackHole blackHole(prankster.Address);
    std::vector<std::unique_ptr<TRawPushClient>> pushFlood;
    for (int i = 0; i < 300; ++i) {
        pushFlood.push_back(std::make_unique<TRawPushClient>());
        ASSERT_TRUE(pushFlood.back()->Open(Server.Ports().Push, "f" + QByteArray::number(i) + "-Comm", flooder.Address));
    }
    TConnectionHogs hogs(Http(), 10, 10, 10);

    TSeat ann(MakeClientWindow(Server.Ports()), QStringLiteral("Ann"));
    TDialogService::TInstall answersForThePlayer(Dialogs);
    ASSERT_NO_FATAL_FAILURE(SitDownAndDeal(ann));
    const int annId = AnnIdAtTheServer();
    int round = 0;
    const int moves = PlayToTheEnd({&ann}, [this](TSeat &ASeat) { return Act(ASeat); }, [&] {
        ++round;
        QUdpSocket hellos;
        ASSERT_TRUE(hellos.bind(flooder.Address, 0));
        for (int i = 0; i < 20; ++i)
            hellos.writeDatagram("Hello", QHostAddress::LocalHost, Server.Ports().Discovery);
        const QByteArray announcement = round % 2 ? AnnouncementOf(decoy.Ports().Http)
                                                  : AnnouncementOf(blackHole.Port(), prankster.Address.toString());
        mallory.Send(DiscoveryPortOf(ann), announcement);
        if (round % 10 == 0) {
            mallory.Call(Http(), "RegisterPlayer/Ann/mallory/");
            mallory.Call(Http(), QStringLiteral("EndTurn/%1/").arg(annId).toUtf8());
            mallory.Call(Http(), "Deal/");
            mallory.Call(Http(), "NewGame/");
        }
    });
    ASSERT_FALSE(ann.Loser().isEmpty()) << "no loser after " << moves << " moves";
    EXPECT_TRUE(AtTheServer(ann));
    ExpectOnlyLegalRefusals();
}

} // namespace
