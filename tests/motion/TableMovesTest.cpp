// The moves between two game state documents, written as the server writes
// them, for the local player Ann seated among Bob and Cy.
#include "motion/TTableMoves.h"
#include "tests/common/TTableDocument.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using TKind = TTablePlace::TKind;

using TDoc = TTableDocument;

// These places carry only a kind, with no player and -1 as the card they sit on.
const TTablePlace Deck{TKind::Deck, {}, -1};
const TTablePlace Boneyard{TKind::Boneyard, {}, -1};
const TTablePlace Hand{TKind::Hand, {}, -1};
const TTablePlace Table{TKind::Table, {}, -1};
// A default place, expected where the code cannot tell which seat a card came from.
const TTablePlace Unknown{};
// A table place on top of ACard: where a beating card lands, and where it leaves from when the
// table is cleared.
TTablePlace On(int ACard) { return {TKind::Table, {}, ACard}; }
// A seat as a place, named as the documents name it; used for the other players, while Ann's own
// cards move to and from Hand.
TTablePlace Frame(const char *AName) { return {TKind::Player, QString::fromLatin1(AName), -1}; }

std::vector<TCardMove> Moves(const TDoc &APrevious, const TDoc &ANext)
{
    // Both documents are written to JSON and parsed back, so TableMoves reads them as it would the
    // server's; "ANN" names the local player, matching the "playerANN" key that the second test
    // renames.
    return TableMoves(vantjson::Parse(APrevious.Json()), vantjson::Parse(ANext.Json()), QStringLiteral("ANN"));
}

// An exchange under way: Cy led the 7 and Bob, the defender, is waited for.
TDoc Attacked()
{
    TDoc doc;
    // Ann's count stays 0 because her cards are listed in Hand; Cy is at 5 after leading, and -1
    // marks the 7 as not yet beaten.
    doc.Seats = {{"Ann", 0}, {"Bob", 6}, {"Cy", 5}};
    doc.Table = {{7, -1}};
    return doc;
}

} // namespace

// Gives gtest a readable form of a move in failure messages: each place prints as its kind's
// number, player and the card it sits on, and a turned card adds "turned".
void PrintTo(const TCardMove &AMove, std::ostream *AOut)
{
    const auto place = [](const TTablePlace &APlace) {
        return std::to_string(static_cast<int>(APlace.Kind)) + ":" + APlace.Player.toStdString() + ":" +
               std::to_string(APlace.OnCard);
    };
    *AOut << "{card " << AMove.Card << " from " << place(AMove.From) << " to " << place(AMove.To) << " step "
          << AMove.Step << (AMove.TurnOver ? " turned" : "") << "}";
}

TEST(TableMoves, WhatChangedBetweenTwoDocuments)
{
    struct TCase
    {
        const char *What;
        TDoc Previous;
        TDoc Next;
        // Moves that happen together share step 0; each drawn or dealt card takes the next step,
        // in seat order.
        std::vector<TCardMove> Moves;
    };
    // The default document, in which Ann holds cards 0 to 5 (the "Ann leads" case removes 3 from
    // them) and 20 cards remain.
    TDoc dealt;
    // Bob's pickup takes his count from 6 to 9, one for each of the table's three cards 7, 20 and
    // 33; in the deal, Ann's six cards alternate with Bob's hidden ones on steps 0 to 11, and the
    // trump 30 turns over in the deck on step 12.
    const TCase cases[] = {
        {"Bob leads: his count fell as the card appeared", dealt,
         dealt.With([](TDoc &d) { d.Seats[1].second = 5, d.Table = {{9, -1}}; }), {{9, Frame("Bob"), Table, 0}}},
        {"Ann leads: her hand lost the card", dealt,
         dealt.With([](TDoc &d) { d.Hand = {0, 1, 2, 4, 5}, d.Table = {{3, -1}}; }), {{3, Hand, Table, 0}}},
        {"the defender beats: onto the card it beats", Attacked(),
         Attacked().With([](TDoc &d) { d.Seats[1].second = 5, d.Table = {{7, 20}}; }), {{20, Frame("Bob"), On(7), 0}}},
        {"Cy adds while Bob is waited for", Attacked(),
         Attacked().With([](TDoc &d) { d.Seats[2].second = 4, d.Table = {{7, -1}, {33, -1}}; }),
         {{33, Frame("Cy"), Table, 0}}},
        {"a beat and an addition in one document: the defender is the one waited for", Attacked(),
         Attacked().With([](TDoc &d) { d.Seats[1].second = 5, d.Seats[2].second = 4, d.Table = {{7, 20}, {33, -1}}; }),
         {{20, Frame("Bob"), On(7), 0}, {33, Frame("Cy"), Table, 0}}},
        {"nobody's count fell: the source is unknown", Attacked(),
         Attacked().With([](TDoc &d) { d.Table = {{7, -1}, {33, -1}}; }), {{33, Unknown, Table, 0}}},
        {"Bob picks up: his count grew by the table's", Attacked().With([](TDoc &d) { d.Table = {{7, 20}, {33, -1}}; }),
         Attacked().With([](TDoc &d) { d.Seats[1].second = 9, d.Table = {}; }),
         {{7, Table, Frame("Bob"), 0}, {20, On(7), Frame("Bob"), 0}, {33, Table, Frame("Bob"), 0}}},
        {"Ann picks up: into her hand", Attacked().With([](TDoc &d) { d.Table = {{7, 20}}; }),
         Attacked().With([](TDoc &d) { d.Hand = {0, 1, 2, 3, 4, 5, 7, 20}, d.Table = {}; }),
         {{7, Table, Hand, 0}, {20, On(7), Hand, 0}}},
        {"the table goes to the boneyard, then each draws in seat order",
         Attacked().With([](TDoc &d) {
             d.Seats = {{"Bob", 4}, {"Ann", 0}, {"Cy", 5}};
             d.Hand = {0, 1, 2, 3, 4};
             d.Table = {{7, 20}};
         }),
         Attacked().With([](TDoc &d) {
             // Bob draws from 4 to 6, Ann takes card 40 and Cy draws from 5 to 6: 2 + 1 + 1 = 4
             // cards, so Remaining falls from 20 to 16; the draws follow this seat order, and
             // hidden cards appear as -1.
             d.Seats = {{"Bob", 6}, {"Ann", 0}, {"Cy", 6}};
             d.Hand = {0, 1, 2, 3, 4, 40};
             d.Table = {}, d.Dead = 2, d.Remaining = 16;
         }),
         {{7, Table, Boneyard, 0},
          {20, On(7), Boneyard, 0},
          {-1, Deck, Frame("Bob"), 1},
          {-1, Deck, Frame("Bob"), 2},
          {40, Deck, Hand, 3},
          {-1, Deck, Frame("Cy"), 4}}},
        {"a deal: six rounds in seat order, then the trump turns over",
         TDoc().With([](TDoc &d) { d.Seats = {{"Ann", 0}, {"Bob", 0}}, d.Hand = {}, d.Trump = -1, d.Over = true; }),
         TDoc().With([](TDoc &d) { d.Seats = {{"Ann", 0}, {"Bob", 6}}, d.Trump = 30, d.Remaining = 40; }),
         {{0, Deck, Hand, 0},
          {-1, Deck, Frame("Bob"), 1},
          {1, Deck, Hand, 2},
          {-1, Deck, Frame("Bob"), 3},
          {2, Deck, Hand, 4},
          {-1, Deck, Frame("Bob"), 5},
          {3, Deck, Hand, 6},
          {-1, Deck, Frame("Bob"), 7},
          {4, Deck, Hand, 8},
          {-1, Deck, Frame("Bob"), 9},
          {5, Deck, Hand, 10},
          {-1, Deck, Frame("Bob"), 11},
          {30, Deck, Deck, 12, true}}},
        {"a player who left: nothing to show for them", dealt,
         dealt.With([](TDoc &d) { d.Seats = {{"Ann", 0}, {"Cy", 6}}; }), {}},
        {"a player who left mid-exchange: the table goes to the boneyard",
         Attacked().With([](TDoc &d) { d.Table = {{7, 20}}; }),
         Attacked().With([](TDoc &d) { d.Seats = {{"Ann", 0}, {"Cy", 5}}, d.Table = {}, d.Dead = 2; }),
         {{7, Table, Boneyard, 0}, {20, On(7), Boneyard, 0}}},
        {"the same document again", Attacked(), Attacked(), {}},
    };
    for (const TCase &c : cases) {
        // All cases share one EXPECT_EQ, so the label is what tells which case failed.
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Moves(c.Previous, c.Next), c.Moves);
    }
}

TEST(TableMoves, UnreadableOrPartialDocumentsGiveNoMoves)
{
    const std::string good = TDoc().Json();
    // Bob leading the 9; the check at the end confirms that this pair gives moves when the text is
    // left whole.
    const std::string played = TDoc().With([](TDoc &d) { d.Seats[1].second = 5, d.Table = {{9, -1}}; }).Json();
    const auto replaced = [&](const std::string &AFrom, const std::string &ATo) {
        std::string text = played;
        // Each pattern must occur in played: an absent one makes find return npos, and replace
        // then throws out_of_range.
        text.replace(text.find(AFrom), AFrom.size(), ATo);
        return text;
    };
    // Each entry breaks played in one way: not an object, empty, the player key renamed, a field
    // renamed or out of range, a string where a number goes, or a field removed.
    for (const std::string &bad : {
             std::string("[]"),
             std::string("{}"),
             replaced(R"("playerANN")", R"("playerANNA")"),
             replaced(R"("cards":[{"card":0})", R"("cards":[{"kard":0})"),
             replaced(R"("cards":[{"card":0})", R"("cards":[{"card":60})"),
             replaced(R"("count":5)", R"("count":"five")"),
             replaced(R"("count":5)", R"("count":500)"),
             replaced(R"("killingcard":-1)", R"("killingcard":52)"),
             replaced(R"("inplay":{"cards":[)", R"("inplay":{"kards":[)"),
             replaced(R"(,"cardsdead":0)", ""),
             replaced(R"("cardsremaining":20)", R"("cardsremaining":50)"), // more cards than a deck
             replaced(R"("trumpcard":51)", R"("trumpcard":"x")"),
         }) {
        SCOPED_TRACE(bad);
        const TJSONValue next = vantjson::Parse(bad);
        // Checked in both directions, so a broken document gives nothing whether it comes first or
        // second.
        EXPECT_TRUE(TableMoves(vantjson::Parse(good), next, QStringLiteral("ANN")).empty());
        EXPECT_TRUE(TableMoves(next, vantjson::Parse(good), QStringLiteral("ANN")).empty());
    }
    EXPECT_FALSE(TableMoves(vantjson::Parse(good), vantjson::Parse(played), QStringLiteral("ANN")).empty())
        << "the documents changed above give moves when whole";
}
