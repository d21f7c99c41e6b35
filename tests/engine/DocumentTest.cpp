// Each player's game state document, member for member, against expected JSON.
#include "server/engine/TVantGame.h"
#include "tests/engine/EngineCards.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

// Compares texts, so that member order counts and a failure shows both.
void ExpectDocument(const TVantGame &game, const QString &name, const char *expected)
{
    // Both sides are dumped as ordered_json text, so a document whose members are right but in
    // another order still fails. The expected text is parsed first, so its spacing and line breaks
    // do not matter.
    EXPECT_EQ(game.Document(name).dump(), json::parse(expected).dump()) << "document for " << name.toStdString();
}

// Before a deal, the asker's own member carries id, mode -1 and an empty card list, while every
// other member shows only a count. There is no currentplayer or trumpcard member yet. The asker's
// name is matched without regard to case: "ann" finds Ann.
TEST(Document, BeforeAnyDealEveryRegisteredPlayerGetsAnEmptyTableAndHowToBegin)
{
    TVantGame game;
    game.AddPlayer(QStringLiteral("Ann"));
    game.AddPlayer(QStringLiteral("Bob"));
    ExpectDocument(game, QStringLiteral("ann"), R"({
        "playerANN": {"id": 1, "displayname": "Ann", "mode": -1, "hand": {"count": 0, "cards": []}, "losses": 0, "games": 0},
        "playerBOB": {"displayname": "Bob", "hand": {"count": 0}, "losses": 0, "games": 0},
        "inplay": {"cards": []}, "cardsremaining": 0, "cardsdead": 0,
        "loser": "Press Deal to start a game",
        "rules": "52 cards, no passing on, everyone adds, 6 cards at most in the first exchange"})");
    // A name nobody registered (the client asks with an empty one at first)
    // finds no member of its own.
    ExpectDocument(game, QString(), R"({
        "playerANN": {"displayname": "Ann", "hand": {"count": 0}, "losses": 0, "games": 0},
        "playerBOB": {"displayname": "Bob", "hand": {"count": 0}, "losses": 0, "games": 0},
        "inplay": {"cards": []}, "cardsremaining": 0, "cardsdead": 0,
        "loser": "Press Deal to start a game",
        "rules": "52 cards, no passing on, everyone adds, 6 cards at most in the first exchange"})");
}

// Three players register, but the arrangement holds only two hands. So Ærne and zoë are dealt in,
// and Straße is not.
class DocumentInGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Non-ASCII names: their members use the locale's upper case.
        for (const char *name : {"Ærne", "zoë", "Straße"})
            game.AddPlayer(QString::fromUtf8(name));
        TGameArrangement a;
        a.hands = {{C(2), S(14)}, {H(3), D(5), C(9)}};
        a.deck = {S(2), H(9)};
        a.trumpCard = H(9);
        // The seven of clubs is beaten by the eight, and the seven of diamonds stands unbeaten,
        // which makes the defender zoë the current player. Hands hold 5 cards, the deck 2 and the
        // table 3, so 52 - 10 = 42 cards are dead.
        a.table = {{C(7), C(8)}, {D(7), -1}};
        ASSERT_EQ(game.Arrange(a), "");
    }
    TVantGame game;
};

// zoë holds the three of hearts (trumps), the five of diamonds and the nine
// of clubs: her document sorts them by suit, the trump last.
TEST_F(DocumentInGame, ShowsOnlyTheAskersCardsAndTheSpectatorWatches)
{
    // Asking as "ZOË" still finds zoë. Only her member carries id 2, a mode and the cards: 7, 16
    // and 27, which are C(9), D(5) and H(3). Straße's key is STRASSE, because ß upper-cases to SS.
    ExpectDocument(game, QString::fromUtf8("ZOË"), R"({
        "playerÆRNE": {"displayname": "Ærne", "hand": {"count": 2}, "losses": 0, "games": 0},
        "playerZOË": {"id": 2, "displayname": "zoë", "mode": 1,
                      "hand": {"count": 3, "cards": [{"card": 7}, {"card": 16}, {"card": 27}]}, "losses": 0, "games": 0},
        "playerSTRASSE": {"displayname": "Straße", "hand": {"count": 0}, "losses": 0, "games": 0},
        "currentplayer": "zoë",
        "inplay": {"cards": [{"card": 5, "killingcard": 6}, {"card": 18, "killingcard": -1}]},
        "cardsremaining": 2, "cardsdead": 42, "trumpcard": 33,
        "rules": "52 cards, no passing on, everyone adds, 6 cards at most in the first exchange"})");
    // Straße, who is not dealt in, gets her own id 3, mode 2 and an empty card list. She sees
    // zoë's hand only as a count.
    ExpectDocument(game, QString::fromUtf8("straße"), R"({
        "playerÆRNE": {"displayname": "Ærne", "hand": {"count": 2}, "losses": 0, "games": 0},
        "playerZOË": {"displayname": "zoë", "hand": {"count": 3}, "losses": 0, "games": 0},
        "playerSTRASSE": {"id": 3, "displayname": "Straße", "mode": 2, "hand": {"count": 0, "cards": []}, "losses": 0, "games": 0},
        "currentplayer": "zoë",
        "inplay": {"cards": [{"card": 5, "killingcard": 6}, {"card": 18, "killingcard": -1}]},
        "cardsremaining": 2, "cardsdead": 42, "trumpcard": 33,
        "rules": "52 cards, no passing on, everyone adds, 6 cards at most in the first exchange"})");
}

TEST_F(DocumentInGame, CarriesTheLoserOnceTheGameIsOver)
{
    // With D(7) still unbeaten, zoë's EndTurn makes her pick up the three table cards, giving 3 +
    // 3 = 6. The two deck cards go to Ærne.
    const int zoe = *game.FindPlayer(QString::fromUtf8("Zoë"));
    ASSERT_TRUE(game.EndTurn(zoe)); // picks up; the deck refills the sender
    // Removing Ærne leaves zoë as the only dealt-in player holding cards, so the game ends with
    // her as loser. With just her 6 cards held, 52 - 6 = 46 are dead. Straße was never dealt in,
    // so only zoë's games count rises.
    ASSERT_TRUE(game.RemovePlayer(*game.FindPlayer(QString::fromUtf8("Ærne"))));
    ExpectDocument(game, QString::fromUtf8("Straße"), R"({
        "playerZOË": {"displayname": "zoë", "hand": {"count": 6}, "losses": 1, "games": 1},
        "playerSTRASSE": {"id": 3, "displayname": "Straße", "mode": 2, "hand": {"count": 0, "cards": []},
                          "losses": 0, "games": 0},
        "inplay": {"cards": []}, "cardsremaining": 0, "cardsdead": 46, "trumpcard": 33,
        "loser": "zoë lost the game",
        "rules": "52 cards, no passing on, everyone adds, 6 cards at most in the first exchange"})");
}

TEST(DocumentNames, MemberNamesFollowTheLocalesCasing)
{
    // The default locale is process-wide. It is saved first and restored before the expectation,
    // so later tests keep their casing even when this one fails.
    const QLocale before;
    // Under Turkish casing a dotted i upper-cases to İ, so the member has to be playerİLKE rather
    // than playerILKE.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    TVantGame game;
    game.AddPlayer(QStringLiteral("ilke"));
    const bool hasMember = game.Document(QStringLiteral("ILKE")).contains(QString::fromUtf8("playerİLKE").toStdString());
    QLocale::setDefault(before);
    EXPECT_TRUE(hasMember);
}

} // namespace
