// A computer player never plays on what its seat cannot see: two games that
// differ only in the other hands and the deck's order (dealt again, keeping
// everything the seat saw) give it the same view, and every level the same
// move at the same seed.
#include "server/bots/TBotPlayer.h"
#include "tests/bots/BotPositions.h"

#include <gtest/gtest.h>

namespace {

struct TCheatCase
{
    const char *name;
    // The cases put H(9) last in the deck, where Redealt leaves it in place.
    TGameArrangement position; // trump hearts, the nine under the deck
    int players;
    // An index into Seats(), not a player id.
    int seat; // who decides
};

// `sender` and `defender` are seat indexes; `known[s]` lists the cards of seat s that others have
// seen, which Redealt leaves in that hand.
TGameArrangement Position(std::vector<std::vector<int>> hands, std::vector<int> deck, std::vector<TTableCard> table,
                          int sender, int defender, std::vector<std::vector<int>> known = {})
{
    TGameArrangement a;
    a.hands = std::move(hands);
    a.deck = std::move(deck);
    a.table = std::move(table);
    a.trumpCard = H(9);
    a.senderSeat = sender;
    a.defenderSeat = defender;
    a.known = std::move(known);
    return a;
}

// In the third case S(12) stays with seat 0 and H(3) with seat 2 in every redeal; in the fourth
// the deck is empty, so only the other hands are dealt again.
const TCheatCase cheatCases[] = {
    {"the sender opens with a full deck",
     Position({{C(2), C(9), D(5), S(11), H(3), S(14)}, {C(3), C(4), D(6), D(7), S(2), S(3)},
               {C(5), C(6), D(8), D(9), S(4), S(5)}},
              {C(7), C(8), D(10), D(11), S(6), S(7), H(2), H(4), H(9)}, {}, 0, 1),
     3, 0},
    {"an attacker weighs adding to a beaten card",
     Position({{C(2), D(9), S(11)}, {C(3), C(4), D(6), D(7)}, {C(5), D(10), S(10), H(3), H(14)}},
              {C(8), D(11), S(6), S(7), H(2), H(4), H(9)}, {{C(7), C(10)}}, 0, 1),
     3, 2},
    {"the defender faces two cards and knows a card it saw picked up",
     Position({{C(2), D(9), S(11), S(12)}, {C(3), C(4), D(6), D(12), H(5)}, {C(5), D(10), S(10), H(3)}},
              {C(8), D(11), S(6), H(9)}, {{D(7), -1}, {S(7), -1}}, 0, 1, {{S(12)}, {}, {H(3)}}),
     3, 1},
    {"the deck is gone and three still hold cards",
     Position({{C(2), D(9), S(11)}, {C(3), C(4), D(6), H(5)}, {C(5), D(10), S(10), H(3)}}, {}, {}, 1, 2),
     3, 1},
    {"two players, a few cards above the trump",
     Position({{C(2), D(9), S(11), C(5), H(2), H(13)}, {C(3), C(4), D(6), D(12), H(5), S(3)}},
              {C(8), D(11), S(6), H(9)}, {{D(4), D(5)}}, 0, 1),
     2, 0},
};

TEST(NeverCheats, GamesThatDifferOnlyInWhatASeatCannotSeeGiveTheSameViewAndMove)
{
    // Every bot in the test is built at seed 5 with this budget, so two choices compared differ
    // only in the view each one is given.
    const TThinkBudget samples{48, std::chrono::milliseconds(0)};
    for (const TCheatCase &c : cheatCases) {
        SCOPED_TRACE(c.name);
        const TVantGame game = Arranged(c.position, c.players);
        // Arranged registers the same names in the same order for every deal, so this id names the
        // same seat in the redealt games.
        const int id = game.Seats()[c.seat];
        const TSeatView view = game.SeatView(id);
        // A seat with no legal moves would make the move comparison say nothing.
        ASSERT_FALSE(view.moves.empty());
        for (std::uint64_t redeal = 1; redeal <= 3; ++redeal) {
            const TGameArrangement other = Redealt(c.position, c.seat, redeal);
            // A redeal that gave back the same hands would test nothing, so it is refused here.
            ASSERT_NE(other.hands, c.position.hands) << "the deal changed";
            const TVantGame otherGame = Arranged(other, c.players);
            // The views are compared first; if a redeal showed through in the view, comparing the
            // moves would not prove anything.
            ASSERT_EQ(otherGame.SeatView(id), view);
            for (TBotLevel level : {TBotLevel::Easy, TBotLevel::Normal, TBotLevel::Hard}) {
                SCOPED_TRACE(BotLevelName(level));
                // Two new bots for each comparison, so no state left by an earlier Choose can make
                // the moves differ.
                EXPECT_EQ(MakeBot(level, 5, samples)->Choose(otherGame.SeatView(id)),
                          MakeBot(level, 5, samples)->Choose(view));
            }
        }
    }
}

} // namespace
