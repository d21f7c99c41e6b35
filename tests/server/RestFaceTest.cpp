// The REST face against the method contract and against bad requests, without
// sockets: each request goes straight to the face's handler.
#include "server/engine/TVantGame.h"
#include "server/host/TPlayerRegistry.h"
#include "server/host/TRestFace.h"
#include "server/host/TServerMethods1.h"
#include "tests/server/ServerTestSupport.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Accepts only bytes 32 to 126, so a body with a raw newline or any non-ASCII byte fails;
// non-ASCII names therefore have to arrive escaped inside the JSON.
bool IsPureAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 32 && c <= 126; });
}

// Drives the REST face without sockets. The game is seeded with 7, the registry reads channel
// state from the connected set, and the face serves the method table of TServerMethods1. Both that
// table and the registry act on the same game, so tests can check effects directly on game and
// registry.
class RestFace : public ::testing::Test
{
protected:
    TVantGame game{7};
    QSet<QString> connected;
    TPlayerRegistry registry{game, [this](const QString &id) { return connected.contains(id); }};
    TServerMethods1 methods{game, registry};
    TRestFace face{methods.Methods(), {}};

    TRestReply Get(const QByteArray &path, const QString &address = Here, const QByteArray &accept = {})
    {
        // The address is the only client identity the face sees here; tests pass Here or There to
        // act as two machines.
        const TRestReply reply = face.Handle("GET", path, accept, {address});
        // Every reply goes through this check, including error replies and cached ones.
        EXPECT_TRUE(IsPureAscii(reply.Body)) << reply.Body.constData();
        return reply;
    }

    // The whole body of a successful call.
    TServerJson Body(const QByteArray &path, const QString &address = Here, const QByteArray &accept = {})
    {
        const TRestReply reply = Get(path, address, accept);
        EXPECT_EQ(reply.Status, 200) << path.constData() << " " << reply.Body.constData();
        EXPECT_EQ(reply.ContentType, "application/json");
        return serverjson::Parse(reply.Body.toStdString());
    }

    // The one result value of a successful method call.
    TServerJson Result(const QByteArray &methodAndParams, const QString &address = Here)
    {
        // Base holds the REST prefix up to the class name, so callers give only the method and its
        // parameters.
        const TServerJson body = Body(Base + methodAndParams, address);
        // Method replies wrap their value in a "result" array, and a successful call must put
        // exactly one value in it.
        EXPECT_EQ(body["result"].size(), 1u) << body.dump();
        return body["result"][0];
    }

    // Ann (here) and Bob (there) dealt into a game; returns {sender, defender} ids.
    std::pair<int, int> DealTwo()
    {
        // Ann registers from Here and Bob from There, so each seat belongs to a different address.
        Result("RegisterPlayer/Ann/ann-client/");
        Result("RegisterPlayer/Bob/bob-client/", There);
        EXPECT_EQ(Result("Deal/"), true);
        // Sender and defender come from the game after the deal, so either player may be the one
        // to move first.
        return {game.Sender(), game.Defender()};
    }

    // Dereferences Holder without a check, so it must only be called for a registered id.
    QString AddressOf(int playerId) const { return registry.Holder(playerId)->AddressKey; }
};

TEST_F(RestFace, EveryMethodAnswersAsTheContractSays)
{
    // Registration answers with the new id as text, starting at 1.
    EXPECT_EQ(Result("RegisterPlayer/Ann/ann-client/"), "1");
    EXPECT_EQ(Result("RegisterPlayer/Bob/bob-client/", There), "2");
    EXPECT_EQ(Result("Players/").dump(), R"({"player1":{"name":"Ann","id":1,"losses":0,"games":0},)"
                                         R"("player2":{"name":"Bob","id":2,"losses":0,"games":0}})");
    EXPECT_EQ(Result("Deal/"), true);

    const TServerJson document = Result("PlayerUpdate/ann/");
    EXPECT_EQ(document["playerANN"]["id"], 1);
    EXPECT_EQ(document["playerANN"]["hand"]["cards"].size(), 6u);
    // A player's own document carries its id, while another player's entry in it omits the id.
    EXPECT_FALSE(document["playerBOB"].contains("id"));

    const auto [sender, defender] = std::pair{game.Sender(), game.Defender()};
    const int card = game.Hand(sender).front();
    const QByteArray senderId = QByteArray::number(sender);
    const QByteArray defenderId = QByteArray::number(defender);
    // A move that succeeds answers with an empty string.
    EXPECT_EQ(Result("PlayCard/" + senderId + "/" + QByteArray::number(card) + "/", AddressOf(sender)), "");
    EXPECT_EQ(game.Table().size(), 1u);
    // A refusal is the reason, as text.
    const TServerJson refused = Result("KillCard/" + defenderId + "/" + QByteArray::number(card) + "/" +
                                          QByteArray::number(card) + "/",
                                      AddressOf(defender));
    ASSERT_TRUE(refused.is_string());
    EXPECT_FALSE(refused.get<std::string>().empty());
    // The sender may not end the turn here, so the refusal is again text.
    EXPECT_TRUE(Result("EndTurn/" + senderId + "/", AddressOf(sender)).is_string());
    EXPECT_EQ(Result("EndTurn/" + defenderId + "/", AddressOf(defender)), true);  // picks the card up

    EXPECT_EQ(Result("PlayerSetClientID/Ann/new-client/"), true);
    EXPECT_EQ(registry.Holder(1)->ClientId, "new-client");
    EXPECT_EQ(Result("NewGame/"), true);
    EXPECT_FALSE(game.HasGame());
    EXPECT_EQ(Result("DeletePlayer/BOB/"), true);
    EXPECT_FALSE(game.FindPlayer(QStringLiteral("Bob")));
    // StateChange answers with an empty result array rather than one value, so Body is used
    // instead of Result.
    EXPECT_EQ(Body(Base + "StateChange/").dump(), R"({"result":[]})");
}

TEST_F(RestFace, MovesAndPrivateViewsBelongToTheSeatsAddress)
{
    const auto [sender, defender] = DealTwo();
    // Whichever address the sender does not have acts as the stranger.
    const QString stranger = AddressOf(sender) == Here ? There : Here;
    const QByteArray play = "PlayCard/" + QByteArray::number(sender) + "/" +
                            QByteArray::number(game.Hand(sender).front()) + "/";
    EXPECT_EQ(Result(play, stranger), "Not your seat");
    EXPECT_EQ(Result("EndTurn/" + QByteArray::number(sender) + "/", stranger), "Not your seat");
    EXPECT_EQ(Result("KillCard/" + QByteArray::number(sender) + "/1/2/", stranger), "Not your seat");
    // An unknown id is reported before any address check, even from Here.
    EXPECT_EQ(Result("PlayCard/99/1/"), "Unknown player 99");
    // None of the refused moves above may have put a card on the table.
    EXPECT_TRUE(game.Table().empty());

    // Another machine asking for Ann's view sees what an onlooker sees.
    const TServerJson view = Result("PlayerUpdate/Ann/", There);
    EXPECT_FALSE(view["playerANN"].contains("id"));
    EXPECT_FALSE(view["playerANN"]["hand"].contains("cards"));
    EXPECT_EQ(view["playerANN"]["hand"]["count"], 6);
    // Asking with no name gives the same onlooker view.
    EXPECT_EQ(view, Result("PlayerUpdate/"));
}

TEST_F(RestFace, ParametersAreSegmentsDecodedOneByOne)
{
    // An encoded slash stays in the name; "+" is not a blank; the missing
    // trailing client id reads as empty text.
    EXPECT_EQ(Result("RegisterPlayer/J%C3%B6rg%2Fa+b"), "1");
    EXPECT_EQ(game.PlayerName(1), QStringLiteral("J\u00f6rg/a+b"));
    EXPECT_EQ(registry.Holder(1)->ClientId, "");
    EXPECT_EQ(Get(Base + "Players/").Body,
              R"({"result":[{"player1":{"name":"J\u00F6rg\/a+b","id":1,"losses":0,"games":0}}]})");
    // Names of contexts, class and method ignore case; the slash after the method is optional.
    EXPECT_EQ(Body("/DataSnap/REST/tservermethods1/PLAYERS")["result"][0].size(), 1u);
    // The empty parameter still yields a document, in which each player appears under "player"
    // plus the upper-cased name.
    EXPECT_EQ(Result("PlayerUpdate//")["playerJ\u00d6RG/A+B"]["displayname"], "J\u00f6rg/a+b");
}

TEST_F(RestFace, CachedTwinsKeepTheValueForItsPath)
{
    Result("RegisterPlayer/Ann/a/");
    // With Accept "application/rest", the face answers with a handle of three path segments
    // instead of the value; the value is then read from /datasnap/cache/ plus that handle.
    const TServerJson handle = Body(Base + "Players/", Here, "application/rest");
    EXPECT_EQ(handle.dump(), R"({"result":["0/0/0"],"cacheId":0,"cmdIndex":0})");
    EXPECT_EQ(Body("/datasnap/cache/0/0/0").dump(), R"({"result":{"player1":{"name":"Ann","id":1,"losses":0,"games":0}}})");

    // Only the newest few stay.
    for (std::size_t i = 0; i < TResultCache::Capacity; ++i)
        Body(Base + "NewGame/", Here, "text/plain, application/rest");
    // After Capacity newer entries, the first handle is gone and reading it gives a server error.
    EXPECT_EQ(Get("/datasnap/cache/0/0/0").Status, 500);
    // A later NewGame result is still reachable, and a trailing slash is allowed on a cache path.
    EXPECT_EQ(Body("/datasnap/cache/8/0/0/").dump(), R"({"result":true})");
}

TEST_F(RestFace, BadRequestsGetAClearErrorAndChangeNothing)
{
    Result("RegisterPlayer/Ann/a/");
    // The game's revision is taken before the bad requests, so the checks at the end can show that
    // none of them changed the game.
    const std::uint64_t revision = game.Revision();
    // Each case gives a path, the HTTP status it must get, and a part of the text its body must
    // contain.
    const struct
    {
        QByteArray path;
        int status;
        const char *error;  // part of the error text, or of the plain-text body
    } cases[] = {
        {Base + "Nope/", 500, "Unknown method Nope"},
        {"/datasnap/rest/TOther/Players/", 500, "Unknown class TOther"},
        {"/datasnap/rest/TServerMethods1/", 500, "method name"},
        {Base + "Deal/x/", 500, "Deal takes 0 parameters, not 1"},
        {Base + "PlayerUpdate/Ann/x/", 500, "takes 1 parameters"},
        {Base + "PlayCard/1/x/", 500, "ACard must be a 32-bit integer"},
        {Base + "PlayCard/1/2147483648/", 500, "ACard"},
        {Base + "PlayCard/1/%201/", 500, "ACard"},
        {Base + "PlayCard/1/0x10/", 500, "ACard"},
        {Base + "PlayCard/1/", 500, "ACard"},
        {Base + "EndTurn/", 500, "APlayerID"},
        {Base + "PlayerUpdate/%ZZ/", 500, "not percent-encoded UTF-8"},
        {Base + "RegisterPlayer/%FF%FE/c/", 500, "AName is not percent-encoded UTF-8"},
        {Base + "RegisterPlayer/%C0%AF/c/", 500, "AName is not percent-encoded UTF-8"},
        {Base + "RegisterPlayer/Ann%E2%80%8B/c/", 500, "invisible"},
        {Base + "RegisterPlayer/A.B/c/", 500, "full stop"},
        {Base + "RegisterPlayer/%0A/c/", 500, "required"},
        {Base + "RegisterPlayer/A%00B/c/", 500, "control"},
        {Base + "DeletePlayer/Nobody/", 500, "No player is named Nobody"},
        {Base + "Deal/", 500, "At least two players"},
        {"/datasnap/cache/5/0/0", 500, "No cached value"},
        {"/", 404, "Not Found"},
        {"/index.html", 404, "Not Found"},
        {"/datasnap/other/x", 404, "Not Found"},
        {Base + "Players/" + QByteArray(9000, 'a'), 414, "Request too long"},
    };
    // Paths are cut to 80 bytes in failure messages because one of them is over 9000 bytes long.
    for (const auto &c : cases) {
        const TRestReply reply = Get(c.path);
        EXPECT_EQ(reply.Status, c.status) << c.path.left(80).constData();
        EXPECT_TRUE(reply.Body.contains(c.error)) << c.path.left(80).constData() << " -> " << reply.Body.constData();
        // Only 500 replies are JSON with an "error" member; 404 and 414 bodies are plain text.
        if (reply.Status == 500) {
            EXPECT_TRUE(serverjson::Parse(reply.Body.toStdString()).contains("error"));
        }
    }
    // Any method other than GET is answered with 501.
    EXPECT_EQ(face.Handle("POST", Base + "Deal/", {}, {Here}).Status, 501);
    EXPECT_EQ(game.Revision(), revision);
    EXPECT_EQ(Result("Players/").size(), 1u);
}

} // namespace
