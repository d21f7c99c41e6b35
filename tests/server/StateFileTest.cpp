// The server's state file, in process: what a restart brings back (computer
// players included), the files it refuses without touching them, and a change
// whose transaction fails, refused and undone.
#include "ServerTestSupport.h"

#include "server/host/TDurableState.h"
#include "server/host/TVantServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

TServerOptions StateOptions(const QString &path, int bots = 0)
{
    return TestOptions(bots, path);
}

// Runs SQL on a closed state file, as another program would.
void Sql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every document the server would answer its players, and the player list.
std::string Everything(TVantServer &server)
{
    std::string all = server.Registry().PlayersDocument().dump();
    for (const TRegisteredPlayer &player : server.Game().Players())
        all += "\n" + server.Game().Document(player.name).dump();
    return all + "\nrevision " + std::to_string(server.Game().Revision());
}

class StateFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("state.db"));

    // Makes a file: a copy of the game's file changed by SQL.
    std::function<void(const QString &)> CopyWith(const char *sql)
    {
        return [this, sql](const QString &copy) {
            QFile::copy(path, copy);
            Sql(copy, sql);
        };
    }

    // A file holding Ann and Bob in a dealt game.
    void MakeGame()
    {
        TVantServer server(StateOptions(path), {});
        QString error;
        ASSERT_TRUE(server.Start(error)) << error.toStdString();
        // From this machine, as the test's requests come (127.0.0.1).
        server.Registry().Register(QStringLiteral("Ann"), QStringLiteral("a"), QStringLiteral("127.0.0.1"));
        server.Registry().Register(QStringLiteral("Bob"), QStringLiteral("b"), QStringLiteral("10.0.0.2"));
        server.Game().Deal();
        server.Durable()->Commit();
    }
};

TEST_F(StateFile, ComputerPlayersComeBackOnceAndPlayOn)
{
    std::string before;
    {
        TVantServer server(StateOptions(path, 2), {});
        QString error;
        ASSERT_TRUE(server.Start(error)) << error.toStdString();
        ASSERT_EQ(HttpGet(server.HttpPort(), Base + "Deal/").Status, 200);
        // Every move of a computer player is written before anything else
        // happens, so the file holds the game wherever it stands.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.Game().Revision() >= 12; }, 20000));
        before = Everything(server);
    }
    TVantServer server(StateOptions(path, 2), {});
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    EXPECT_EQ(Everything(server), before);
    EXPECT_EQ(server.Game().Players().size(), 2u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Game().IsOver(); }, 20000));
    EXPECT_FALSE(server.Game().Loser().isEmpty());
}

TEST_F(StateFile, AKeptGameGoesOnByItsOwnRulesAndTheNextDealByTheCommandLines)
{
    MakeGame();
    TServerOptions options = StateOptions(path);
    options.Rules.deckSize = 36;
    options.Rules.passing = true;
    {
        TVantServer server(options, {});
        QString error;
        ASSERT_TRUE(server.Start(error)) << error.toStdString();
        ASSERT_EQ(server.StartNotes().size(), 1);
        const QString note = server.StartNotes().front();
        EXPECT_TRUE(note.contains(QStringLiteral("52 cards (the command line: 36 cards)"))) << note.toStdString();
        EXPECT_TRUE(note.contains(QStringLiteral("no passing on (the command line: passing on)"))) << note.toStdString();
        EXPECT_FALSE(note.contains(QStringLiteral("everyone adds"))) << "only what differs";
        EXPECT_EQ(server.Game().Rules(), TRules{});
        EXPECT_EQ(server.Game().Deck().size(), 52u - 12u);
        ASSERT_EQ(HttpGet(server.HttpPort(), Base + "Deal/").Status, 200);
        EXPECT_EQ(server.Game().Rules(), options.Rules);
        EXPECT_EQ(server.Game().Deck().size(), 36u - 12u);
    }
    // The file keeps the new game with its rules; nothing differs now.
    TVantServer server(options, {});
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    EXPECT_TRUE(server.StartNotes().isEmpty());
    EXPECT_EQ(server.Game().Rules(), options.Rules);
    EXPECT_EQ(server.Game().Deck().size(), 36u - 12u);
}

TEST_F(StateFile, FilesItCannotUseAreRefusedUntouched)
{
    MakeGame();
    const QString blocker = dir.filePath(QStringLiteral("plain-file"));
    QFile(blocker).open(QIODevice::WriteOnly);
    const struct
    {
        const char *name;
        std::function<void(const QString &)> make;
        const char *reason;
    } cases[] = {
        {"text.db", [](const QString &p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write("players: Ann, Bob\n");
         }, "not a vant-server state file"},
        {"other.db", [](const QString &p) { Sql(p, "CREATE TABLE notes(x); INSERT INTO notes VALUES(1)"); },
         "not a vant-server state file"},
        {"newer.db", CopyWith("PRAGMA user_version=2"), "newer vant-server (format 2"},
        {"unreadable.db", CopyWith("UPDATE state SET value='{\"revision\":' WHERE part='game'"),
         "damaged (the part \"game\" is unreadable"},
        {"impossible.db",
         CopyWith("UPDATE state SET value=replace(value, '\"trump\":', '\"deck\":[],\"trump\":') WHERE part='game'"),
         "damaged (card"},
        {"missing.db", CopyWith("DELETE FROM state WHERE part='shuffle'"), "the part \"shuffle\" is missing"},
    };
    // The game was written through the log; fold it into the file so that a
    // copy of the file alone holds it.
    Sql(path, "PRAGMA wal_checkpoint(TRUNCATE)");
    for (const auto &c : cases) {
        const QString file = dir.filePath(QLatin1String(c.name));
        c.make(file);
        const QByteArray contents = Contents(file);
        TVantServer server(StateOptions(file), {});
        QString error;
        EXPECT_FALSE(server.Start(error)) << c.name;
        EXPECT_TRUE(error.startsWith(QStringLiteral("State file ") + file + QStringLiteral(": ")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_EQ(Contents(file), contents) << c.name << " was changed";
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal"))) << c.name;
    }

    // A directory that cannot be written, and a file another server holds:
    // refused at the start.
    const QString unwritable = blocker + QStringLiteral("/state.db");
    TVantServer nowhere(StateOptions(unwritable), {});
    QString error;
    EXPECT_FALSE(nowhere.Start(error));
    EXPECT_TRUE(error.contains(unwritable) && error.contains(QLatin1String("cannot be created"))) << error.toStdString();

    TVantServer first(StateOptions(path), {});
    ASSERT_TRUE(first.Start(error)) << error.toStdString();
    TVantServer second(StateOptions(path), {});
    EXPECT_FALSE(second.Start(error));
    EXPECT_TRUE(error.contains(QLatin1String("in use by another program"))) << error.toStdString();
}

TEST_F(StateFile, AChangeThatCannotBeWrittenIsRefusedAndUndone)
{
    MakeGame();
    std::optional<TVantServer> kept;
    kept.emplace(StateOptions(path), TEventLog());
    TVantServer &server = *kept;
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    const std::string before = Everything(server);
    const int sender = server.Game().Sender();
    const int card = server.Game().Hand(sender).front();
    const QByteArray play = Base + "PlayCard/" + QByteArray::number(sender) + "/" + QByteArray::number(card) + "/";

    // The disk fills up: writing the game fails, after the player list was
    // written in the same transaction.
    server.Durable()->Store().Execute(
        "CREATE TEMP TRIGGER full BEFORE INSERT ON main.state WHEN NEW.part = 'game' "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    const QByteArray refused = R"({"error":")" + TVantServer::NotSavedText.toUtf8() + R"("})";
    for (const QByteArray &change : {play, Base + "RegisterPlayer/Cy/c/", Base + "DeletePlayer/Ann/",
                                     Base + "Deal/", Base + "NewGame/"}) {
        const THttpReply reply = HttpGet(server.HttpPort(), change);
        EXPECT_EQ(reply.Status, 500) << change.constData();
        EXPECT_EQ(reply.Body, refused) << change.constData();
        EXPECT_EQ(Everything(server), before) << change.constData();
    }
    // A change to the seat holders alone is written in full or refused too.
    server.Durable()->Store().Execute(
        "CREATE TEMP TRIGGER full2 BEFORE INSERT ON main.state BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    EXPECT_EQ(HttpGet(server.HttpPort(), Base + "PlayerSetClientID/Ann/a2/").Status, 500);
    EXPECT_EQ(server.Registry().Holder(1)->ClientId, "a");

    // Space again: the same move goes through.
    server.Durable()->Store().Execute("DROP TRIGGER full; DROP TRIGGER full2");
    EXPECT_EQ(HttpGet(server.HttpPort(), play).Body, R"({"result":[""]})");
    const std::string after = Everything(server);
    EXPECT_NE(after, before);

    // Nothing of the refused changes reached the file either.
    kept.reset();
    TVantServer restarted(StateOptions(path), {});
    ASSERT_TRUE(restarted.Start(error)) << error.toStdString();
    EXPECT_EQ(Everything(restarted), after);
}

} // namespace
