// The easy computer player's choices, on a seat's view of arranged positions.
#include "server/bots/CardMask.h"
#include "server/bots/TEasyPlayer.h"
#include "tests/engine/EngineCards.h"

#include <gtest/gtest.h>

namespace {

using Kind = TGameMove::Kind;

// Cheapest gets a card mask and the trump suit; the cases show its order: the empty hand gives -1,
// C(9) beats H(2) because hearts are trumps here, D(5) beats S(5) on an equal number by its lower
// index, and H(3) wins among three hearts by its low number.
TEST(EasyCheapest, PrefersNonTrumpsThenLowNumbersThenLowIndexes)
{
    // Passed to Cheapest as the trump suit, so every H() card in the cases is a trump.
    const int hearts = 2;
    const struct {
        std::vector<int> cards;
        int cheapest;
    } cases[] = {
        {{}, -1},
        {{H(2), C(9)}, C(9)},
        {{S(5), D(5), C(14)}, D(5)},
        {{H(10), H(3), H(14)}, H(3)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bots::Cheapest(bots::MaskOf(c.cards), hearts), c.cheapest);
}

// Ann sends, Bob defends, Cid adds; trump hearts.
class EasyChoice : public ::testing::Test
{
protected:
    // The players are registered in seat order, so ids[seat] is the id of Ann, Bob or Cid and
    // Choice can turn a Seat into a player id.
    void SetUp() override
    {
        for (const char *name : {"Ann", "Bob", "Cid"})
            ids.push_back(game.AddPlayer(QString::fromLatin1(name)));
    }
    // Each call arranges a fresh position on the same game: a two-card deck whose last card, H(9),
    // is the trump, with Bob defending.
    void Arrange(std::vector<std::vector<int>> hands, std::vector<TTableCard> table)
    {
        TGameArrangement a;
        a.hands = std::move(hands);
        a.table = std::move(table);
        a.deck = {S(2), H(9)};
        a.trumpCard = H(9);
        a.defenderSeat = 1;
        // A refused arrangement comes back as a non-empty text; the ASSERT only leaves this
        // helper, so the calling test goes on.
        ASSERT_EQ(game.Arrange(a), "");
    }
    // nullopt means the player makes no move on this view.
    std::optional<TGameMove> Choice(TEasyPlayer &player, Seat seat) { return player.Choose(game.SeatView(ids[seat])); }

    TVantGame game;
    std::vector<int> ids;
    // Both players keep one seed, and the same two objects answer every case in turn.
    TEasyPlayer ann{7};
    TEasyPlayer bob{7};
};

TEST_F(EasyChoice, MovesLikeTheStrategySays)
{
    const struct {
        const char *name;
        std::vector<int> annHand, bobHand;
        std::vector<TTableCard> table;
        std::optional<TGameMove> annMove, bobMove;
    } cases[] = {
        {"opens cheapest non-trump", {H(2), C(9), S(5), D(5)}, {C(3)}, {}, TGameMove{Kind::Play, D(5)}, std::nullopt},
        {"opens lowest trump when only trumps", {H(12), H(4)}, {C(3)}, {}, TGameMove{Kind::Play, H(4)}, std::nullopt},
        {"beats with the cheapest that beats", {D(2)}, {C(14), C(8), H(2), C(5)}, {{C(7), -1}}, std::nullopt,
         TGameMove{Kind::Kill, C(8), C(7)}},
        {"beats the first unbeaten with a trump when it must", {D(2)}, {H(5), H(2), S(3)},
         {{C(7), C(8)}, {D(7), -1}}, std::nullopt, TGameMove{Kind::Kill, H(2), D(7)}},
        {"picks up when nothing beats", {D(2)}, {C(5), S(9)}, {{C(7), -1}}, std::nullopt, TGameMove{Kind::EndTurn}},
        {"ends a beaten turn", {D(2)}, {S(9)}, {{C(7), C(8)}}, std::nullopt, TGameMove{Kind::EndTurn}},
        {"never adds a trump", {H(7)}, {S(9)}, {{C(7), C(8)}}, std::nullopt, TGameMove{Kind::EndTurn}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cid holds nothing in every case, so only Ann and Bob can move.
        Arrange({c.annHand, c.bobHand, {}}, c.table);
        EXPECT_EQ(Choice(ann, Ann), c.annMove);
        EXPECT_EQ(Choice(bob, Bob), c.bobMove);
    }
}

TEST_F(EasyChoice, AddsAMatchingCardSometimesAndTossesOncePerPosition)
{
    int added = 0;
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        // The position is arranged again for each seed, so every seed starts from the same table:
        // C(7) beaten by C(8), and Ann holding D(7), which matches.
        Arrange({{D(7), C(2)}, {S(9)}, {}}, {{C(7), C(8)}});
        TEasyPlayer sender(seed);
        const std::optional<TGameMove> first = Choice(sender, Ann);
        // The same position gives the same answer however often it is asked.
        for (int again = 0; again < 5; ++again)
            ASSERT_EQ(Choice(sender, Ann), first);
        if (first) {
            EXPECT_EQ(*first, (TGameMove{Kind::Play, D(7)}));
            ++added;
        }
    }
    // With 40 seeds, more than 5 and fewer than 35 additions means adding is a chance, neither
    // always nor never.
    EXPECT_GT(added, 5);
    EXPECT_LT(added, 35);
}

} // namespace
