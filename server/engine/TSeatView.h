// What one seat may know of a game, and the moves the rules accept from it
// now: everything a computer player is given. It is built by the engine
// (TVantGame::SeatView) from what that seat has seen: its own hand, the
// table, the trump card, the deck's count, the cards that went to the
// boneyard face up, the cards it saw others pick up (and the trump card that
// someone drew), the others' card counts, who sends and who defends, and the
// limits in force. Other hands and the deck's order are never in it.
#pragma once

#include "server/engine/TRules.h"
#include "server/engine/VantCards.h"

#include <cstdint>
#include <vector>

// One seat as every player sees it.
struct TSeatInfo
{
    int count = 0;          // cards in hand
    std::vector<int> known; // cards everyone saw go into this hand and not come out
    bool operator==(const TSeatInfo &) const = default;
};

struct TSeatView
{
    int me = -1;                  // this seat's index in `seats`; -1 when not dealt in
    std::vector<int> hand;        // this seat's hand
    std::vector<TSeatInfo> seats; // every seat in seat order, this one included
    std::vector<TTableCard> table;
    int trumpCard = -1;
    bool trumpInDeck = false;  // the trump card lies face up under the deck, drawn last
    int deckCount = 0;
    std::vector<int> boneyard; // cards seen going to the discard pile
    int unseenDiscards = 0;    // cards discarded face down (the hands of players who left)
    int sender = -1;           // seat index; -1 when no game runs
    int defender = -1;         // seat index; -1 when no game runs
    int tableLimit = 0;        // most cards the table may hold in this exchange
    bool firstExchange = false; // the first exchange of the game: the rules' first limit applies
    TRules rules;
    std::uint64_t revision = 0; // the game's change counter, as every client is told
    std::vector<TGameMove> moves; // every move the rules accept from this seat now
    bool operator==(const TSeatView &) const = default;

    int TrumpSuit() const { return trumpCard < 0 ? -1 : vant::SuitOf(trumpCard); }
};
