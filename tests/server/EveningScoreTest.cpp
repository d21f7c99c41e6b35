// The evening's score through the real program: games played by the house
// rules through REST, each name's games lost and played in the player list
// and in every document, kept through a kill -9, and gone with --new-evening
// while the players stay.
#include "ServerTestSupport.h"

#include "tests/common/RestPlayers.h"
#include "tests/common/ServerProcess.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

struct TCount
{
    int losses = 0;
    int games = 0;
    // The defaulted == lets whole maps of counts be compared.
    bool operator==(const TCount &) const = default;
};

// GETs the path; on 200 returns result[0] of the parsed body, otherwise a default TServerJson, so
// any failure shows up in the later comparisons.
TServerJson Result(quint16 port, const QByteArray &path)
{
    const THttpReply reply = HttpGet(port, path);
    return reply.Status == 200 ? serverjson::Parse(reply.Body.toStdString())["result"][0] : TServerJson();
}

// Each name's count, as the player list gives it.
std::map<std::string, TCount> Listed(quint16 port)
{
    // Keyed by each player's "name"; the member names in the list are not used.
    std::map<std::string, TCount> counts;
    const TServerJson players = Result(port, Base + "Players/");
    for (const auto &[member, player] : players.items())
        counts[player["name"].get<std::string>()] = {player["losses"].get<int>(), player["games"].get<int>()};
    return counts;
}

TEST(EveningScore, CountsEveryNameThroughRestKeepsItThroughAKillAndStartsAfresh)
{
    QTemporaryDir dir;
    // These arguments and the TRules below must match, so that the local mirror predicts each
    // reply the server sends.
    const QStringList houseRules{QStringLiteral("--deck"), QStringLiteral("36"), QStringLiteral("--passing"),
                                 QStringLiteral("--throw-in"), QStringLiteral("neighbours"),
                                 QStringLiteral("--first-limit"), QStringLiteral("5")};
    const QStringList arguments = QStringList{QStringLiteral("--state"), dir.filePath(QStringLiteral("state.db")),
                                              QStringLiteral("--seed"), QStringLiteral("5")} + houseRules;
    // The state file lives in the temporary directory, so a restart after a kill reads the same
    // evening; seed 5 fixes the deal.
    TVantServerProcess server(FreeServerPorts(), arguments);
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    const quint16 port = server.Ports().Http;
    TRules rules;
    rules.deckSize = 36;
    rules.passing = true;
    rules.throwIn = TThrowIn::Neighbours;
    rules.firstLimit = 5;
    TRestPlayers players(5, {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")}, rules);

    // Three games, counted from what the players are told: the loser text.
    std::map<std::string, TCount> expected;
    // Every step's reply must equal the mirror's prediction; a game is counted only once the
    // mirror says it is over.
    for (int games = 0; games < 3;) {
        const TRestChange change = players.Next();
        ASSERT_EQ(HttpGet(port, change.Path).Body, change.Reply) << change.Path.constData();
        change.Apply(players.Mirror());
        if (!players.Mirror().IsOver())
            continue;
        const std::string loser = Result(port, Base + "PlayerUpdate/Ann/")["loser"].get<std::string>();
        for (const QString &name : players.Names()) {
            ++expected[name.toStdString()].games;
            // The comparison adds 1 or 0: a name loses only when the loser text is "<name> lost
            // the game".
            expected[name.toStdString()].losses += loser == name.toStdString() + " lost the game";
        }
        ++games;
    }
    EXPECT_EQ(Listed(port), expected);
    const TServerJson document = Result(port, Base + "PlayerUpdate/Bob/");
    // Cy appears in the document under the key "playerCY".
    EXPECT_EQ(document["playerCY"]["games"], 3);
    EXPECT_EQ(document["playerCY"]["losses"], expected["Cy"].losses);
    EXPECT_EQ(document["rules"], "36 cards, passing on, only the sender and the player after the defender add, "
                                 "5 cards at most in the first exchange");

    server.Kill();
    // The same arguments and state file, so the counts must come back unchanged.
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    EXPECT_EQ(Listed(port), expected) << "the evening survives a kill";

    server.Kill();
    // Adding --new-evening to the same arguments clears the counts kept in the state file.
    server.SetExtraArguments(arguments + QStringList{QStringLiteral("--new-evening")});
    ASSERT_EQ(server.Start(error), true) << error.toStdString();
    // Every player stays listed, with zero losses and zero games.
    const std::map<std::string, TCount> fresh{{"Ann", {}}, {"Bob", {}}, {"Cy", {}}};
    EXPECT_EQ(Listed(port), fresh) << "a new evening keeps the players, not their counts";
}

} // namespace
