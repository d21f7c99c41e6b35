// What a seat's view holds: its own hand, the counts of the others, the cards
// it saw go into another hand or to the boneyard, and exactly the moves the
// rules accept from it; never a card it could not see.
#include "server/engine/DeckShuffle.h"
#include "server/engine/TVantGame.h"
#include "tests/engine/EngineCards.h"

#include <gtest/gtest.h>

namespace {

using Kind = TGameMove::Kind;

class SeatView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"Ann", "Bob", "Cid"})
            ids.push_back(game.AddPlayer(QString::fromLatin1(name)));
    }
    // Ann sends, Bob defends; trump hearts, the nine under a short deck.
    void Arrange(std::vector<std::vector<int>> hands, std::vector<TTableCard> table, std::vector<int> deck = {S(2), H(9)})
    {
        TGameArrangement a;
        a.hands = std::move(hands);
        a.table = std::move(table);
        a.deck = std::move(deck);
        a.trumpCard = H(9);
        a.defenderSeat = 1;
        ASSERT_EQ(game.Arrange(a), "");
    }
    TSeatView View(Seat seat) const { return game.SeatView(ids[seat]); }

    TVantGame game;
    std::vector<int> ids;
};

TEST_F(SeatView, HoldsTheSeatsOwnHandAndOnlyTheOthersCounts)
{
    Arrange({{C(2), C(3)}, {D(4), D(5), D(6)}, {S(7)}}, {{C(9), -1}});
    const TSeatView view = View(Cid);
    EXPECT_EQ(view.me, Cid);
    EXPECT_EQ(view.hand, (std::vector<int>{S(7)}));
    ASSERT_EQ(view.seats.size(), 3u);
    EXPECT_EQ(view.seats[Ann], (TSeatInfo{2, {}}));
    EXPECT_EQ(view.seats[Bob], (TSeatInfo{3, {}}));
    EXPECT_EQ(view.table, (std::vector<TTableCard>{{C(9), -1}}));
    EXPECT_EQ(view.trumpCard, H(9));
    EXPECT_TRUE(view.trumpInDeck);
    EXPECT_EQ(view.deckCount, 2);
    EXPECT_EQ(view.sender, Ann);
    EXPECT_EQ(view.defender, Bob);
    EXPECT_EQ(view.tableLimit, 3) << "as many cards as the defender held";
    EXPECT_EQ(view.revision, game.Revision());
}

TEST_F(SeatView, RemembersWhatWasPickedUpUntilItIsPlayedAgain)
{
    Arrange({{C(2), C(3), C(4)}, {D(4), D(5)}, {S(9)}}, {{C(9), C(10)}, {D(9), -1}}, {});
    ASSERT_TRUE(game.EndTurn(ids[Bob]));
    EXPECT_EQ(Sorted(View(Ann).seats[Bob].known), (std::vector<int>{C(9), C(10), D(9)}));
    EXPECT_EQ(View(Cid).seats[Bob], View(Ann).seats[Bob]);
    // Cid sends to Ann now; Bob adds one of the cards everyone saw him take.
    ASSERT_EQ(game.PlayCard(ids[Cid], S(9)), "");
    ASSERT_EQ(game.PlayCard(ids[Bob], D(9)), "");
    EXPECT_EQ(Sorted(View(Cid).seats[Bob].known), (std::vector<int>{C(9), C(10)}));
    EXPECT_EQ(View(Cid).seats[Bob].count, 4);
}

TEST_F(SeatView, SeesWhoTakesTheTrumpCardAndWhatGoesToTheBoneyard)
{
    Arrange({{C(2), C(3), C(4), C(5), C(6)}, {D(2), D(3), D(4), D(5), D(6)}, {S(3), S(4), S(5), S(6), S(7), S(8)}},
            {{C(7), C(8)}}, {H(2), H(9)});
    const std::size_t gone = View(Cid).boneyard.size();
    ASSERT_TRUE(game.EndTurn(ids[Bob]));
    // Ann drew the two of hearts unseen; Bob, drawing last, took the trump.
    EXPECT_EQ(View(Cid).seats[Ann].known, std::vector<int>{});
    EXPECT_EQ(View(Cid).seats[Bob].known, std::vector<int>{H(9)});
    EXPECT_FALSE(View(Cid).trumpInDeck);
    const std::vector<int> boneyard = View(Cid).boneyard;
    EXPECT_EQ(boneyard.size(), gone + 2);
    EXPECT_EQ(std::count(boneyard.begin(), boneyard.end(), C(7)), 1);
    EXPECT_EQ(std::count(boneyard.begin(), boneyard.end(), C(8)), 1);
    EXPECT_EQ(View(Cid).unseenDiscards, 0);
}

TEST_F(SeatView, AHandThatLeavesTheGameGoesToTheBoneyardUnseen)
{
    Arrange({{C(2), C(3)}, {D(4), D(5)}, {S(7), S(8)}}, {{C(9), C(10)}});
    ASSERT_TRUE(game.RemovePlayer(ids[Cid]));
    const TSeatView view = View(Ann);
    EXPECT_EQ(view.unseenDiscards, 2);
    EXPECT_EQ(std::count(view.boneyard.begin(), view.boneyard.end(), S(7)), 0);
    // The cards the position named nowhere count as gone to the boneyard before.
    EXPECT_EQ(view.boneyard.size(), 52u - 10u);
}

TEST_F(SeatView, ASeatNotDealtInSeesNothingAndMayDoNothing)
{
    const int dan = game.AddPlayer(QStringLiteral("Dan"));
    Arrange({{C(2)}, {D(4)}, {S(7)}}, {});
    const TSeatView view = game.SeatView(dan);
    EXPECT_EQ(view.me, -1);
    EXPECT_TRUE(view.hand.empty());
    EXPECT_TRUE(view.seats.empty());
    EXPECT_TRUE(view.moves.empty());
}

// Over seeded games moved on by random offered moves: every move the engine
// accepts from a player is offered to it, and nothing else.
TEST(SeatViewMoves, OffersExactlyTheMovesTheRulesAccept)
{
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        TVantGame game(seed);
        std::mt19937_64 random(seed);
        const int players = 2 + static_cast<int>(seed % 5);
        for (int i = 0; i < players; ++i)
            game.AddPlayer(QStringLiteral("P%1").arg(i));
        ASSERT_EQ(game.Deal(), "");
        for (int step = 0; step < 400 && game.IsRunning(); ++step) {
            std::vector<std::pair<int, TGameMove>> offered;
            for (int id : game.Seats()) {
                std::vector<TGameMove> accepted;
                for (int card = -1; card <= 52; ++card) {
                    for (const TGameMove &move : {TGameMove{Kind::Play, card}, TGameMove{Kind::EndTurn, card}})
                        if (game.Check(id, move).isEmpty() && (move.kind == Kind::Play || card == -1))
                            accepted.push_back(move);
                    for (const TTableCard &played : game.Table())
                        if (game.Check(id, {Kind::Kill, card, played.card}).isEmpty())
                            accepted.push_back({Kind::Kill, card, played.card});
                }
                std::vector<TGameMove> moves = game.SeatView(id).moves;
                const auto order = [](const TGameMove &a, const TGameMove &b) {
                    return std::tie(a.kind, a.card, a.target) < std::tie(b.kind, b.card, b.target);
                };
                std::sort(accepted.begin(), accepted.end(), order);
                std::sort(moves.begin(), moves.end(), order);
                ASSERT_EQ(moves, accepted) << "seed " << seed << " step " << step;
                for (const TGameMove &move : moves)
                    offered.emplace_back(id, move);
            }
            ASSERT_FALSE(offered.empty());
            const auto &[id, move] = offered[UniformBelow(random, offered.size())];
            ASSERT_EQ(game.Make(id, move), "");
        }
    }
}

} // namespace
