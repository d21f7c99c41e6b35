// The game a computer player imagines keeps the engine's rules, house rules
// and all: over seeded games moved on by random moves, the simulated game
// accepts exactly the moves the engine accepts, and after each move both hold
// the same position.
#include "server/bots/TSimGame.h"
#include "server/engine/DeckShuffle.h"
#include "server/engine/TVantGame.h"
#include "tests/bots/BotPositions.h"

#include <gtest/gtest.h>

namespace {

using Kind = TGameMove::Kind;
using bots::TSimGame;

// The id's index in Seats(); an id that is not seated gives the seat count.
int SeatOf(const TVantGame &game, int id)
{
    const std::vector<int> seats = game.Seats();
    return static_cast<int>(std::find(seats.begin(), seats.end(), id) - seats.begin());
}

// The engine's whole position as a simulated game.
TSimGame SimOf(const TVantGame &game)
{
    // Ids become seat indexes and hands become card masks; an unbeaten table card keeps its -1
    // killer.
    TSimGame sim;
    const std::vector<int> seats = game.Seats();
    sim.seats = static_cast<int>(seats.size());
    for (int seat = 0; seat < sim.seats; ++seat)
        sim.hands[seat] = bots::MaskOf(game.Hand(seats[seat]));
    // The deck is copied in order, so when the simulated game draws it takes the same cards the
    // engine does.
    for (std::size_t i = 0; i < game.Deck().size(); ++i)
        sim.deck[i] = static_cast<std::int8_t>(game.Deck()[i]);
    sim.deckEnd = static_cast<int>(game.Deck().size());
    for (const TTableCard &played : game.Table()) {
        // Each table pair takes the next slot, and tableSize counts the slots used.
        sim.played[sim.tableSize] = static_cast<std::int8_t>(played.card);
        sim.killers[sim.tableSize] = static_cast<std::int8_t>(played.killingCard);
        ++sim.tableSize;
    }
    sim.trumpSuit = game.TrumpSuit();
    sim.sender = SeatOf(game, game.Sender());
    sim.defender = SeatOf(game, game.Defender());
    sim.limit = game.TableLimit();
    sim.firstExchange = game.FirstExchange();
    sim.rules = game.Rules();
    sim.discarded = bots::MaskOf(game.Discard());
    return sim;
}

// The game is turned into a simulated one with SimOf and compared field by field; the roles, the
// limit and the first-exchange flag are compared only while the game is running.
void ExpectSamePosition(const TSimGame &sim, const TVantGame &game)
{
    const TSimGame expected = SimOf(game);
    EXPECT_EQ(sim.over, game.IsOver());
    for (int seat = 0; seat < sim.seats; ++seat)
        EXPECT_EQ(sim.hands[seat], expected.hands[seat]) << "seat " << seat;
    // Only the deck's size is compared, not its order.
    EXPECT_EQ(sim.DeckCount(), expected.DeckCount());
    EXPECT_EQ(sim.TableCards(), expected.TableCards());
    EXPECT_EQ(sim.Unbeaten(), expected.Unbeaten());
    EXPECT_EQ(sim.discarded, expected.discarded);
    if (!game.IsRunning())
        return;
    EXPECT_EQ(sim.sender, expected.sender);
    EXPECT_EQ(sim.defender, expected.defender);
    EXPECT_EQ(sim.limit, expected.limit);
    EXPECT_EQ(sim.firstExchange, expected.firstExchange);
}

// Players are 2 + seed / 24 % 5: seeds 1 to 23 play two, seed 100 plays six (100 / 24 = 4), and
// from seed 120 the sizes start again at two.
TEST(SimGame, AcceptsWhatTheEngineAcceptsAndPlaysOnAlike)
{
    for (std::uint64_t seed = 1; seed <= 240; ++seed) {
        TVantGame game(seed);
        std::mt19937_64 random(seed);
        const int players = 2 + static_cast<int>(seed / 24 % 5);
        for (int i = 0; i < players; ++i)
            game.AddPlayer(QStringLiteral("P%1").arg(i));
        game.SetNextRules(HouseRulesFor(seed, 3)); // three: the limit binds more often
        ASSERT_EQ(game.Deal(), "");
        TSimGame sim = SimOf(game);
        // Each round asks the engine about every Play, every Kill against every table card and
        // EndTurn for every seated player, expects the simulated game to agree each time, then
        // makes one accepted move in both games.
        while (game.IsRunning()) {
            std::vector<std::pair<int, TGameMove>> accepted;
            for (int id : game.Seats()) {
                const int seat = SeatOf(game, id);
                for (int card = 0; card < 52; ++card) {
                    const bool play = game.CheckPlay(id, card).isEmpty();
                    ASSERT_EQ(sim.CanPlay(seat, card), play) << "seed " << seed << " play " << card;
                    if (play)
                        accepted.emplace_back(id, TGameMove{Kind::Play, card});
                    for (const TTableCard &target : game.Table()) {
                        const bool kill = game.CheckKill(id, card, target.card).isEmpty();
                        // CanKill takes no seat, so the test requires the defender's seat itself.
                        ASSERT_EQ(seat == sim.defender && sim.CanKill(card, target.card), kill);
                        if (kill)
                            accepted.emplace_back(id, TGameMove{Kind::Kill, card, target.card});
                    }
                }
                const bool end = game.CheckEndTurn(id).isEmpty();
                ASSERT_EQ(seat == sim.defender && sim.tableSize > 0, end);
                if (end)
                    accepted.emplace_back(id, TGameMove{Kind::EndTurn});
            }
            // The move is picked with the seed's generator, so each seed plays the same game on
            // every run.
            const auto &[id, move] = accepted[UniformBelow(random, accepted.size())];
            const int seat = SeatOf(game, id);
            ASSERT_EQ(game.Make(id, move), "");
            switch (move.kind) {
            case Kind::Play:
                sim.Play(seat, move.card);
                break;
            case Kind::Kill:
                sim.Kill(move.card, move.target);
                break;
            case Kind::EndTurn:
                sim.EndTurn();
                break;
            }
            ExpectSamePosition(sim, game);
            // The first seed whose positions drift apart stops the test, before later moves add
            // more failures.
            ASSERT_FALSE(HasFailure()) << "seed " << seed;
        }
        // When exactly one seated player still holds cards, the simulated loser must be that
        // player's seat; otherwise it must be -1.
        const std::vector<int> seats = game.Seats();
        const auto holding = std::count_if(seats.begin(), seats.end(), [&](int id) { return !game.Hand(id).empty(); });
        EXPECT_EQ(sim.loser, holding == 1 ? SeatOf(game, *std::find_if(seats.begin(), seats.end(), [&](int id) {
            return !game.Hand(id).empty();
        })) : -1);
    }
}

} // namespace
