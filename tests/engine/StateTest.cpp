// A game kept and put back: the copy is the same game (documents, counter,
// later deals), and a kept state that cannot be is refused without harm.
#include "server/engine/TVantGame.h"
#include "tests/engine/EngineCards.h"

#include <gtest/gtest.h>

namespace {

// Three players some moves into a game, one of them gone again.
TVantGame GameUnderWay()
{
    TVantGame game(42);
    for (const char *name : {"Ann", "Bob", "Cy", "Dee"})
        game.AddPlayer(QString::fromLatin1(name));
    game.RemovePlayer(*game.FindPlayer(QStringLiteral("Dee")));
    game.Deal();
    // Each player in turn makes the first move it is offered.
    for (int move = 0; move < 7; ++move)
        for (const TRegisteredPlayer &player : game.Players())
            if (const std::vector<TGameMove> moves = game.LegalMoves(player.id); !moves.empty())
                game.Make(player.id, moves.front());
    return game;
}

void ExpectSameGame(const TVantGame &a, const TVantGame &b)
{
    EXPECT_EQ(a.Revision(), b.Revision());
    ASSERT_EQ(a.Players(), b.Players());
    for (const TRegisteredPlayer &player : a.Players())
        EXPECT_EQ(a.Document(player.name).dump(), b.Document(player.name).dump()) << player.name.toStdString();
    EXPECT_EQ(a.Discard(), b.Discard());
}

TEST(GameState, APutBackGameIsTheSameGameAndDealsOnAlike)
{
    TVantGame original = GameUnderWay();
    ASSERT_TRUE(original.IsRunning());
    TVantGame copy(7);
    int changes = 0;
    copy.SetChangeHandler([&changes] { ++changes; });
    ASSERT_EQ(copy.Restore(original.State()), QString());
    EXPECT_EQ(changes, 0) << "putting a game back is not a change";
    ExpectSameGame(original, copy);

    // The generator came along: the next deals match, and so do new ids.
    ASSERT_TRUE(original.Deal().isEmpty());
    ASSERT_TRUE(copy.Deal().isEmpty());
    EXPECT_EQ(original.AddPlayer(QStringLiteral("Eve")), copy.AddPlayer(QStringLiteral("Eve")));
    ExpectSameGame(original, copy);

    // Before any deal and after the end too.
    TVantGame fresh(3);
    fresh.AddPlayer(QStringLiteral("Ann"));
    TVantGame freshCopy;
    ASSERT_EQ(freshCopy.Restore(fresh.State()), QString());
    ExpectSameGame(fresh, freshCopy);
}

TEST(GameState, AStateThatCannotBeIsRefusedAndChangesNothing)
{
    const TVantGameState sound = GameUnderWay().State();
    const struct
    {
        const char *why;
        std::function<void(TVantGameState &)> damage;
    } cases[] = {
        {"in two places", [](TVantGameState &s) { s.deck.push_back(s.seats[0].hand[0]); }},
        {"nowhere", [](TVantGameState &s) { s.discard.clear(); s.deck.pop_back(); }},
        {"not a card", [](TVantGameState &s) { s.deck.back() = 52; }},
        {"player id", [](TVantGameState &s) { s.nextId = 2; }},
        {"player name", [](TVantGameState &s) { s.players[1].name = s.players[0].name.toUpper(); }},
        {"seat", [](TVantGameState &s) { s.seats[0].id = 99; }},
        {"sender", [](TVantGameState &s) { s.defenderId = s.senderId; }},
        {"loser", [](TVantGameState &s) { s.loser = QStringLiteral("Ann lost the game"); }},
        {"never dealt", [](TVantGameState &s) { s.dealt = false; }},
        {"generator", [](TVantGameState &s) { s.random = "12 x"; }},
    };
    for (const auto &c : cases) {
        TVantGame game = GameUnderWay();
        const TVantGame before = game;
        TVantGameState damaged = sound;
        c.damage(damaged);
        EXPECT_TRUE(game.Restore(damaged).contains(QLatin1String(c.why))) << c.why << ": "
            << game.Restore(damaged).toStdString();
        ExpectSameGame(before, game);
    }
}

} // namespace
