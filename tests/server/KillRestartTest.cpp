// vant-server killed with SIGKILL at seeded moments of a game between
// computer players that play through REST, then started again on the same
// state file, more than fifty times: what the players see afterwards (the
// player list and every player's game state document) is what they saw after
// the last change that was answered; or, when the kill came while a change was
// on its way, the state after that change, which the server may have written
// before its reply was lost. The game then plays on to a loser, with every
// card in one place throughout.
#include "ServerTestSupport.h"

#include "server/host/TPlayerRegistry.h"
#include "tests/common/RestPlayers.h"
#include "tests/common/ServerProcess.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

constexpr std::uint32_t GameSeed = 9;
constexpr int Kills = 55;

// What the players see: the player list, then each player's document.
using TView = std::vector<TServerJson>;

TView Fetch(quint16 port, const QStringList &names)
{
    TView view;
    for (const QByteArray &path : QList<QByteArray>{Base + "Players/"} + [&names] {
             QList<QByteArray> paths;
             for (const QString &name : names)
                 paths.append(Base + "PlayerUpdate/" + name.toUtf8() + "/");
             return paths;
         }()) {
        const THttpReply reply = HttpGet(port, path);
        view.push_back(reply.Status == 200 ? serverjson::Parse(reply.Body.toStdString())["result"][0]
                                           : TServerJson("HTTP " + std::to_string(reply.Status)));
    }
    return view;
}

// The same, as the mirror of the game shows it.
TView Expected(TVantGame game, const QStringList &names)
{
    TView view{TPlayerRegistry(game, {}).PlayersDocument()};
    for (const QString &name : names)
        view.push_back(game.Document(name));
    return view;
}

std::string Dump(const TView &view)
{
    std::string text;
    for (const TServerJson &part : view)
        text += part.dump() + "\n";
    return text;
}

// The 52 cards each in one place, seen from the players' documents: every
// hand (each in its owner's document), the table, the deck and the discards.
void ExpectEveryCardOnce(const TView &view, const QStringList &names)
{
    const TServerJson &any = view.at(1);
    if (!any.contains("trumpcard"))
        return;
    std::multiset<int> seen;
    for (int i = 0; i < names.size(); ++i) {
        const TServerJson &hand = view.at(i + 1)["player" + names[i].toUpper().toStdString()]["hand"];
        EXPECT_EQ(hand["count"], hand["cards"].size()) << Dump(view);
        for (const TServerJson &card : hand["cards"])
            seen.insert(card["card"].get<int>());
    }
    for (const TServerJson &played : any["inplay"]["cards"]) {
        seen.insert(played["card"].get<int>());
        if (played["killingcard"].get<int>() >= 0)
            seen.insert(played["killingcard"].get<int>());
    }
    EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), seen.size()) << Dump(view);
    EXPECT_EQ(seen.size() + any["cardsremaining"].get<std::size_t>() + any["cardsdead"].get<std::size_t>(), 52u)
        << Dump(view);
}

// Where in a change the kill comes.
enum class TMoment { BeforeSending, JustSent, SentAWhileAgo, Answered };

TEST(KillRestart, NoAnsweredChangeIsLostAndNoUnsentOneAppears)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state.db"));
    TVantServerProcess server(FreeServerPorts(),
                              {QStringLiteral("--state"), path, QStringLiteral("--seed"), QString::number(GameSeed)});
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    const quint16 port = server.Ports().Http;
    TRestPlayers players(GameSeed, {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")});
    const QStringList &names = players.Names();

    std::mt19937 random(20240611);
    const auto uniform = [&random](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    TView recorded = Fetch(port, names);
    int kills = 0;
    int untilKill = uniform(0, 6);
    int changesInFlight = 0;
    int gamesAfterKills = 0;
    while (gamesAfterKills == 0) {
        const TRestChange change = players.Next();
        if (kills < Kills && untilKill-- == 0) {
            const auto moment = static_cast<TMoment>(uniform(0, 3));
            QTcpSocket socket;
            if (moment == TMoment::JustSent || moment == TMoment::SentAWhileAgo) {
                socket.connectToHost(QHostAddress::LocalHost, port);
                ASSERT_TRUE(socket.waitForConnected(5000));
                socket.write("GET " + change.Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                ASSERT_TRUE(socket.waitForBytesWritten(5000));
                // Picks the moment of the kill, anywhere from before the
                // server reads the request to after it answered.
                QElapsedTimer spin;
                spin.start();
                const qint64 micros = moment == TMoment::SentAWhileAgo ? uniform(0, 1500) : 0;
                while (spin.nsecsElapsed() < micros * 1000) {
                }
            } else if (moment == TMoment::Answered) {
                ASSERT_EQ(HttpGet(port, change.Path).Body, change.Reply) << change.Path.constData();
            }
            server.Kill();
            ASSERT_TRUE(server.Start(error)) << error.toStdString();
            ++kills;
            untilKill = uniform(0, 6);

            const TView restored = Fetch(port, names);
            TVantGame after = players.Mirror();
            change.Apply(after);
            if (restored == recorded) {
                EXPECT_NE(moment, TMoment::Answered) << "an answered change was lost: " << change.Path.constData();
            } else if (restored == Expected(after, names)) {
                EXPECT_NE(moment, TMoment::BeforeSending) << "a change never sent appeared";
                changesInFlight += moment != TMoment::Answered;
                players.Mirror() = after;
            } else {
                FAIL() << "kill " << kills << " during " << change.Path.constData() << "\nrestored:\n"
                       << Dump(restored) << "last answered:\n" << Dump(recorded);
            }
            recorded = restored;
            ExpectEveryCardOnce(recorded, names);
            continue;
        }
        ASSERT_EQ(HttpGet(port, change.Path).Body, change.Reply) << change.Path.constData();
        change.Apply(players.Mirror());
        recorded = Fetch(port, names);
        ASSERT_EQ(Dump(recorded), Dump(Expected(players.Mirror(), names)));
        ExpectEveryCardOnce(recorded, names);
        if (kills == Kills && players.Mirror().IsOver())
            ++gamesAfterKills;
    }
    EXPECT_FALSE(players.Mirror().Loser().isEmpty());
    std::printf("%d kills; %d with a change on its way that the file kept\n", kills, changesInFlight);
}

} // namespace
