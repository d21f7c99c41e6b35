// The house rules, as a table of positions: passing the attack on, who may
// add cards, the first exchange's limit; the short decks' deals; and the
// evening's score.
#include "server/engine/TVantGame.h"
#include "tests/engine/EngineCards.h"

#include <gtest/gtest.h>

namespace {

using Kind = TGameMove::Kind;

// Each helper here starts from the default TRules and changes one member, so the rest keep their
// defaults. Those defaults are 52 cards, no passing, everyone adds, and 6 in the first exchange.
TRules Passing()
{
    TRules rules;
    rules.passing = true;
    return rules;
}

TRules Neighbours()
{
    TRules rules;
    rules.throwIn = TThrowIn::Neighbours;
    return rules;
}

TRules FirstLimit(int cards)
{
    TRules rules;
    rules.firstLimit = cards;
    return rules;
}

// A house-rule case holds the rules in force, the hands by seat, the table and one move.
// firstExchange marks the position as the first exchange, where firstLimit applies instead of the
// defender's hand.
struct THouseCase
{
    const char *name;
    TRules rules;
    std::vector<std::vector<int>> hands; // Ann sends, Bob defends; trump hearts
    std::vector<TTableCard> table;
    Seat mover;
    TGameMove move;
    const char *answer; // empty: accepted
    bool firstExchange = false;
    // After an accepted move: who sends and who defends, and the table's limit.
    Seat sender = Ann;
    Seat defender = Bob;
    int limit = 0;
};

// In the first case Bob passes with D(7) on the unbeaten C(7). He becomes sender, Cid defends, and
// the limit is Cid's three cards. Between two players the attack returns to Ann, whose two cards
// set the limit of 2.
const THouseCase houseCases[] = {
    // Passing the attack on
    {"the defender passes with the table's value", Passing(), {{C(2)}, {D(7), C(3)}, {S(2), S(3), S(4)}},
     {{C(7), -1}}, Bob, {Kind::Play, D(7)}, "", false, Bob, Cid, 3},
    {"passing needs the table's value", Passing(), {{C(2)}, {D(8), C(3)}, {S(2), S(3), S(4)}}, {{C(7), -1}}, Bob,
     {Kind::Play, D(8)}, "To pass the attack on, play a card of the same value as the cards on the table"},
    {"no passing once a card is beaten", Passing(), {{C(2)}, {D(7), C(3)}, {S(2), S(3), S(4)}},
     {{C(7), C(10)}, {S(7), -1}}, Bob, {Kind::Play, D(7)},
     "The attack can be passed on only before any card is beaten"},
    {"no passing onto a player with too few cards", Passing(), {{C(2)}, {D(7), C(3)}, {S(2), S(3)}},
     {{C(7), -1}, {S(7), -1}}, Bob, {Kind::Play, D(7)}, "Cid holds too few cards to take on 3 cards"},
    {"between two the attack passes back to the sender", Passing(), {{C(2), C(4)}, {D(7), C(3)}}, {{C(7), -1}}, Bob,
     {Kind::Play, D(7)}, "", false, Bob, Ann, 2},
    {"without passing the defender adds nothing", TRules{}, {{C(2)}, {D(7), C(3)}, {S(2), S(3), S(4)}},
     {{C(7), -1}}, Bob, {Kind::Play, D(7)}, "The defender cannot add cards"},
    {"the defender cannot pass a card it does not hold", Passing(), {{C(2)}, {D(7), C(3)}, {S(2), S(3), S(4)}},
     {{C(7), -1}}, Bob, {Kind::Play, H(7)}, "You do not hold that card"},
    // Who adds
    {"the player after the defender adds", Neighbours(), {{C(2)}, {C(3), C(4), C(5)}, {D(7), S(2)}, {S(7)}},
     {{C(7), -1}}, Cid,
     {Kind::Play, D(7)}, "", false, Ann, Bob, 3},
    {"the sender adds", Neighbours(), {{C(2), H(7)}, {C(3), C(4), C(5)}, {D(2)}, {S(7)}}, {{C(7), -1}}, Ann,
     {Kind::Play, H(7)}, "", false, Ann, Bob, 3},
    {"a player beyond the defender's neighbour does not add", Neighbours(), {{C(2)}, {C(3)}, {D(2)}, {S(7), S(2)}},
     {{C(7), -1}}, Dan, {Kind::Play, S(7)}, "Only the sender and the player after the defender can add cards"},
    {"everyone adds by default", TRules{}, {{C(2)}, {C(3), C(4), C(5)}, {D(2)}, {S(7), S(2)}}, {{C(7), -1}}, Dan,
     {Kind::Play, S(7)}, "", false, Ann, Bob, 3},
    // The first exchange's limit
    {"the first exchange holds no more than its limit", FirstLimit(2),
     {{C(2), H(7)}, {C(3), C(4), C(5), C(6)}, {D(2)}}, {{C(7), -1}, {D(7), -1}}, Ann, {Kind::Play, H(7)},
     "No more than 2 cards can be played in the first exchange", true},
    {"later exchanges take the defender's hand", FirstLimit(2), {{C(2), H(7)}, {C(3), C(4), C(5), C(6)}, {D(2)}},
     {{C(7), -1}, {D(7), -1}}, Ann, {Kind::Play, H(7)}, "", false, Ann, Bob, 4},
    {"passing in the first exchange keeps its limit", [] {
         // This combines passing with a first-exchange limit of 2. The pass would put a third card
         // on the table, so the expected answer is the limit's refusal, although Cid holds enough
         // cards to take them.
         TRules rules = Passing();
         rules.firstLimit = 2;
         return rules;
     }(),
     {{C(2)}, {D(7), C(3)}, {S(2), S(3), S(4)}}, {{C(7), -1}, {S(7), -1}}, Bob, {Kind::Play, D(7)},
     "No more than 2 cards can be played in the first exchange", true},
};

class HouseRules : public ::testing::TestWithParam<THouseCase>
{
protected:
    void SetUp() override
    {
        // Four players register, so a four-hand case seats Dan while three-hand cases leave him
        // out.
        for (const char *name : {"Ann", "Bob", "Cid", "Dan"})
            ids.push_back(game.AddPlayer(QString::fromLatin1(name)));
    }
    TVantGame game;
    std::vector<int> ids;
};

TEST_P(HouseRules, AcceptOrRefuseAsTheyShould)
{
    const THouseCase &c = GetParam();
    TGameArrangement a;
    a.hands = c.hands;
    // No case's hand or table holds S(12) or H(9), and the trump H(9) sits last in the deck, so
    // each arrangement places every card once.
    a.deck = {S(12), H(9)};
    a.trumpCard = H(9);
    a.table = c.table;
    // Bob defends in every case, and the sender is left to Arrange; every accepted case expects
    // Ann as sender unless the attack was passed.
    a.defenderSeat = Bob;
    a.rules = c.rules;
    a.firstExchange = c.firstExchange;
    ASSERT_EQ(game.Arrange(a), "");
    // Revision and the offered moves are both read before Make, because an accepted move changes
    // the position and therefore what is offered.
    const std::uint64_t revision = game.Revision();
    const std::vector<TGameMove> offered = game.LegalMoves(ids[c.mover]);
    EXPECT_EQ(game.Make(ids[c.mover], c.move), QString::fromUtf8(c.answer));
    // *c.answer is the answer's first character, which is zero exactly when the answer is empty.
    // So the move must appear among the legal moves exactly when Make accepts it.
    EXPECT_EQ(std::find(offered.begin(), offered.end(), c.move) != offered.end(), !*c.answer)
        << "offered to the computer players exactly when accepted";
    // A refused move must leave the game untouched, so its revision stays the same.
    if (*c.answer) {
        EXPECT_EQ(game.Revision(), revision);
        return;
    }
    EXPECT_EQ(game.Sender(), ids[c.sender]);
    EXPECT_EQ(game.Defender(), ids[c.defender]);
    EXPECT_EQ(game.TableLimit(), c.limit);
    // An accepted Play must land unbeaten at the end of the table.
    EXPECT_EQ(game.Table().back(), (TTableCard{c.move.card, -1}));
    // Rules given to Arrange take effect at once, unlike those given to SetNextRules.
    EXPECT_EQ(game.Rules(), c.rules);
}

// TCaseName turns each case name into a test name: "the sender adds" becomes the_sender_adds.
INSTANTIATE_TEST_SUITE_P(Table, HouseRules, ::testing::ValuesIn(houseCases), TCaseName());

TEST(ShortDecks, DealOnlyTheirCardsToAsManyAsTheyServe)
{
    // Each deck is listed with the lowest card number it may deal, and with how many of six
    // registered players it seats at six cards each. 36 cards seat five, using 30 of them; 24
    // cards seat three, using 18.
    const struct
    {
        int deck;
        int lowest; // number of the lowest card dealt
        std::size_t seats;
    } decks[] = {{52, 0, 6}, {36, 4, 5}, {24, 7, 3}};
    for (const auto &d : decks) {
        SCOPED_TRACE(d.deck);
        TVantGame game(9);
        for (int i = 1; i <= 6; ++i)
            game.AddPlayer(QStringLiteral("P%1").arg(i));
        TRules rules;
        rules.deckSize = d.deck;
        game.SetNextRules(rules);
        ASSERT_EQ(game.Deal(), "");
        EXPECT_EQ(game.Seats().size(), d.seats);
        // The deck and all hands together must make up the whole short deck. That means exactly
        // its size, no card below its lowest number, and, once sorted, no two equal neighbours.
        std::vector<int> dealt = game.Deck();
        for (int id : game.Seats()) {
            const std::vector<int> hand = game.Hand(id);
            EXPECT_EQ(hand.size(), 6u);
            dealt.insert(dealt.end(), hand.begin(), hand.end());
        }
        dealt = Sorted(dealt);
        EXPECT_EQ(dealt.size(), static_cast<std::size_t>(d.deck));
        EXPECT_TRUE(std::all_of(dealt.begin(), dealt.end(), [&](int card) { return TVantGame::NumberOf(card) >= d.lowest; }));
        EXPECT_EQ(std::adjacent_find(dealt.begin(), dealt.end()), dealt.end());
        // The trump card is the deck's last card, so it is the last to be drawn.
        EXPECT_EQ(game.Deck().back(), game.TrumpCard());
        EXPECT_TRUE(game.Document(QStringLiteral("P1"))["rules"].get<std::string>().starts_with(
            std::to_string(d.deck) + " cards"));
    }
}

TEST(ShortDecks, APositionWithACardOutsideTheDeckIsRefused)
{
    TVantGame game;
    game.AddPlayer(QStringLiteral("Ann"));
    game.AddPlayer(QStringLiteral("Bob"));
    TGameArrangement a;
    a.hands = {{C(2)}, {C(9)}};
    a.trumpCard = H(9);
    a.rules.deckSize = 36;
    // C(2) is card 0, which the 36-card deck does not hold. It gets the same refusal as a card
    // placed twice.
    EXPECT_EQ(game.Arrange(a), "Card 0 is not a card or is placed twice");
}

TEST(NextRules, TheGameUnderWayKeepsItsRulesUntilTheNextDeal)
{
    TVantGame game(3);
    game.AddPlayer(QStringLiteral("Ann"));
    game.AddPlayer(QStringLiteral("Bob"));
    ASSERT_EQ(game.Deal(), "");
    TRules rules = Passing();
    rules.deckSize = 36;
    // SetNextRules leaves the running game's rules, and what a seat sees of them, at the defaults
    // until the next deal.
    game.SetNextRules(rules);
    EXPECT_EQ(game.Rules(), TRules{});
    EXPECT_EQ(game.SeatView(game.Sender()).rules, TRules{});
    ASSERT_EQ(game.Deal(), "");
    EXPECT_EQ(game.Rules(), rules);
    // The next deal uses 36 cards. Two hands of six take 12, which leaves 24 in the deck.
    EXPECT_EQ(game.Deck().size() + 12, 36u);
    EXPECT_EQ(game.Document(QStringLiteral("Ann"))["rules"],
              "36 cards, passing on, everyone adds, 6 cards at most in the first exchange");
}

// Three players; Cid does not get dealt in. Ann holds the last card.
class EveningScore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"Ann", "Bob", "Cid"})
            ids.push_back(game.AddPlayer(QString::fromLatin1(name)));
    }
    // Bob defends the last card Ann holds, with the deck gone.
    void EndGame(std::vector<int> bob)
    {
        TGameArrangement a;
        a.hands = {{}, std::move(bob)};
        a.table = {{C(7), -1}};
        a.trumpCard = H(9);
        a.senderSeat = Ann;
        a.defenderSeat = Bob;
        ASSERT_EQ(game.Arrange(a), "");
    }
    TVantGame game;
    std::vector<int> ids;
};

TEST_F(EveningScore, CountsGamesThatEndForTheSeatedAndLossesForTheLoser)
{
    // Bob beats C(7) with C(10) and ends the turn. Ann holds nothing and the deck is empty, so
    // Bob, still holding D(3), loses. A score line holds the name, losses and games, and players
    // are looked up without regard to case.
    EndGame({C(10), D(3)});
    ASSERT_EQ(game.KillCard(ids[Bob], C(10), C(7)), "");
    ASSERT_TRUE(game.EndTurn(ids[Bob]));
    ASSERT_EQ(game.Loser(), "Bob lost the game");
    EXPECT_EQ(game.Score(QStringLiteral("ann")), (TScoreLine{"Ann", 0, 1}));
    EXPECT_EQ(game.Score(QStringLiteral("Bob")), (TScoreLine{"Bob", 1, 1}));
    EXPECT_EQ(game.Score(QStringLiteral("Cid")), (TScoreLine{"Cid", 0, 0})) << "watching is not playing";

    // This time Bob's last card beats Ann's last, so both hands empty at once. A draw adds a game
    // for each seated player but no loss.
    EndGame({C(10)});
    ASSERT_EQ(game.KillCard(ids[Bob], C(10), C(7)), "");
    ASSERT_TRUE(game.EndTurn(ids[Bob]));
    ASSERT_EQ(game.Loser(), "Nobody lost: a draw");
    EXPECT_EQ(game.Score(QStringLiteral("Bob")), (TScoreLine{"Bob", 1, 2}));
    EXPECT_EQ(game.Document(QStringLiteral("Cid"))["playerBOB"]["losses"], 1);
    EXPECT_EQ(game.Document(QStringLiteral("Cid"))["playerBOB"]["games"], 2);

    // A game abandoned, or ended by players leaving, counts for nobody.
    EndGame({C(10), D(3)});
    // Dealing over the arranged game abandons it. Removing two of the three players then ends the
    // new game with no loser and no counted game.
    ASSERT_EQ(game.Deal(), "");
    ASSERT_TRUE(game.RemovePlayer(ids[Cid]));
    ASSERT_TRUE(game.RemovePlayer(ids[Ann]));
    EXPECT_TRUE(game.IsOver());
    EXPECT_EQ(game.Score(QStringLiteral("Bob")), (TScoreLine{"Bob", 1, 2}));

    // The evening is kept with the game, and a new one starts from nothing.
    TVantGame restored;
    // State carries the evening's scores. After restoring, Ann has played the two finished games
    // and lost neither.
    ASSERT_EQ(restored.Restore(game.State()), "");
    EXPECT_EQ(restored.Score(QStringLiteral("ANN")), (TScoreLine{"Ann", 0, 2}));
    restored.NewEvening();
    EXPECT_EQ(restored.Score(QStringLiteral("Ann")), (TScoreLine{"Ann", 0, 0}));
}

} // namespace
