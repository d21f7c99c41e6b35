// What the normal and the hard computer player do that the easy one does not:
// keep trumps while the deck deals, add what the defender cannot beat, play a
// known end perfectly; and the hard player's search answers alike for a seed
// and stops at its budget.
#include "server/bots/THardPlayer.h"
#include "tests/bots/BotPositions.h"

#include <gtest/gtest.h>

namespace {

using Kind = TGameMove::Kind;
using namespace std::chrono_literals;

const TThinkBudget Samples{200, 0ms};

TGameArrangement TwoPlayers(std::vector<int> first, std::vector<int> second, std::vector<int> deck,
                            std::vector<TTableCard> table, int sender, int trump = S(9))
{
    TGameArrangement a;
    a.hands = {std::move(first), std::move(second)};
    a.deck = std::move(deck);
    a.table = std::move(table);
    a.trumpCard = trump;
    a.senderSeat = sender;
    a.defenderSeat = 1 - sender;
    return a;
}

std::optional<TGameMove> Choice(TBotLevel level, const TGameArrangement &position, int seat, int players = 2)
{
    const TVantGame game = Arranged(position, players);
    return MakeBot(level, 3, Samples)->Choose(game.SeatView(game.Seats()[seat]));
}

// The position with a deck of `size` cards nobody holds, the trump card at
// its bottom.
TGameArrangement WithDeck(TGameArrangement position, int size)
{
    std::vector<int> used{position.trumpCard};
    for (const std::vector<int> &hand : position.hands)
        used.insert(used.end(), hand.begin(), hand.end());
    for (const TTableCard &played : position.table)
        used.insert(used.end(), {played.card, played.killingCard});
    for (int card = 0; static_cast<int>(position.deck.size()) + 1 < size; ++card)
        if (std::find(used.begin(), used.end(), card) == used.end())
            position.deck.push_back(card);
    position.deck.push_back(position.trumpCard);
    return position;
}

TEST(StrongerPlayers, KeepTheirTrumpsWhileTheDeckDealsAndSpendThemAtTheEnd)
{
    // Hearts' five to beat, and nothing but the queen of trumps to beat it.
    const std::vector<int> hand{S(12), C(2), C(3), C(4), C(6), C(8)};
    const std::vector<int> attacker{H(10), H(11), H(12), H(13), H(14), C(14)};
    const TGameArrangement early = WithDeck(TwoPlayers(attacker, hand, {}, {{H(5), -1}}, 0), 20);
    EXPECT_EQ(Choice(TBotLevel::Easy, early, 1), (TGameMove{Kind::Kill, S(12), H(5)}));
    EXPECT_EQ(Choice(TBotLevel::Normal, early, 1), (TGameMove{Kind::EndTurn})) << "picks the five up";
    const TGameArrangement late = WithDeck(TwoPlayers(attacker, hand, {}, {{H(5), -1}}, 0), 2);
    EXPECT_EQ(Choice(TBotLevel::Normal, late, 1), (TGameMove{Kind::Kill, S(12), H(5)}));
}

TEST(StrongerPlayers, PlayAKnownEndPerfectlyWhereTheRuleOfThumbLoses)
{
    // The deck is gone. Opening with the six, beaten by the seven, leaves the
    // ace alone in the sender's hand: it loses. The ace first, which nothing
    // beats, makes the defender pick it up; then the six goes, and the
    // defender is left holding cards.
    const TGameArrangement end = TwoPlayers({C(6), S(14)}, {C(7)}, {}, {}, 0);
    for (TBotLevel level : {TBotLevel::Normal, TBotLevel::Hard}) {
        SCOPED_TRACE(BotLevelName(level));
        EXPECT_EQ(Choice(level, end, 0), (TGameMove{Kind::Play, S(14)}));
    }
    EXPECT_EQ(Choice(TBotLevel::Easy, end, 0), (TGameMove{Kind::Play, C(6)}));
}

TEST(StrongerPlayers, AddACardTheDefenderIsKnownNotToBeat)
{
    // Three players, the deck gone, spades trumps. The defender picked up
    // the two clubs it holds: nothing it has beats the queen of trumps,
    // which matches the queen on the table.
    TGameArrangement a;
    a.hands = {{C(4), D(3)}, {C(9), C(10)}, {S(12), H(4), D(8)}};
    a.known = {{}, {C(9), C(10)}, {}};
    a.table = {{H(12), -1}};
    a.trumpCard = S(2);
    a.senderSeat = 0;
    a.defenderSeat = 1;
    EXPECT_EQ(Choice(TBotLevel::Normal, a, 2, 3), (TGameMove{Kind::Play, S(12)}));
    EXPECT_EQ(Choice(TBotLevel::Easy, a, 2, 3), std::nullopt) << "keeps its trump back";
}

TEST(HardPlayer, AnswersAlikeForASeedAndStopsAtItsBudget)
{
    TGameArrangement a;
    a.hands = {{C(2), C(9), D(5), S(11), H(3), S(14)}, {C(3), C(4), D(6), D(7), S(2), S(3)},
               {C(5), C(6), D(8), D(9), S(4), S(5)}};
    a.deck = {C(7), C(8), D(10), D(11), S(6), S(7), H(2), H(4), H(9)};
    a.trumpCard = H(9);
    const TVantGame game = Arranged(a, 3);
    const TSeatView view = game.SeatView(game.Seats()[0]);

    THardPlayer first(11, {64, 0ms});
    THardPlayer second(11, {64, 0ms});
    const std::optional<TGameMove> move = first.Choose(view);
    ASSERT_TRUE(move);
    EXPECT_EQ(second.Choose(view), move);
    EXPECT_EQ(first.Choose(view), move) << "asked again";
    EXPECT_EQ(first.Samples(), 64);

    // With a time budget only, it plays out guesses until the time is up.
    THardPlayer timed(11, {0, 20ms});
    EXPECT_TRUE(timed.Choose(view));
    EXPECT_GT(timed.Samples(), 0);

    // Asked to stop, it answers at once with the rule of thumb's choice.
    THardPlayer stopped(11, {0, 0ms});
    stopped.Stop();
    EXPECT_TRUE(stopped.Choose(view));
    EXPECT_EQ(stopped.Samples(), 0);
}

} // namespace
