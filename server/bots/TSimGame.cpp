/*
 * Applies the game's rules to a compact copy of a position. Card sets are bit masks, and the table
 * is a pair of fixed arrays in which killers[i] holds the card beating played[i], or -1. CanPlay,
 * CanKill and CanPass check a move; Play, Kill and EndTurn apply one without checking. EndTurn
 * discards the table or hands it to the defender, draws up from deck[deckTop], detects the end of
 * the game and opens the next exchange through StartExchange.
 */
#include "server/bots/TSimGame.h"

#include <algorithm>

namespace bots {

int TSimGame::Holders() const
{
    int holding = 0;
    for (int seat = 0; seat < seats; ++seat)
        holding += hands[seat] != 0;
    return holding;
}

TCardMask TSimGame::TableCards() const
{
    TCardMask cards = 0;
    for (int i = 0; i < tableSize; ++i) {
        // Both the attacking card and, once beaten, its beating card count as table cards.
        cards |= Bit(played[i]);
        if (killers[i] >= 0)
            cards |= Bit(killers[i]);
    }
    return cards;
}

TCardMask TSimGame::Unbeaten() const
{
    TCardMask cards = 0;
    for (int i = 0; i < tableSize; ++i)
        if (killers[i] < 0)
            cards |= Bit(played[i]);
    return cards;
}

TCardMask TSimGame::TableNumbers() const
{
    TCardMask numbers = 0;
    ForEach(TableCards(), [&numbers](int card) { numbers |= NumberMask(vant::NumberOf(card)); });
    return numbers;
}

int TSimGame::FirstUnbeaten() const
{
    for (int i = 0; i < tableSize; ++i)
        if (killers[i] < 0)
            return i;
    return -1;
}

bool TSimGame::CanPlay(int seat, int card) const
{
    if (over || !vant::IsCard(card) || !Has(hands[seat], card))
        return false;
    if (tableSize == 0)
        return seat == sender;
    // The defender may play a card only to pass the attack on, and only when the rules allow
    // passing.
    if (seat == defender)
        return rules.passing && CanPass(card);
    return Has(TableNumbers(), card) && MayAdd(seat) && tableSize < limit;
}

bool TSimGame::MayAdd(int seat) const
{
    return rules.throwIn == TThrowIn::All || seat == sender || seat == NextAfterDefender();
}

bool TSimGame::CanPass(int card) const
{
    // Passing needs a table with nothing beaten yet (every table card unbeaten) and a card of the
    // same number as the first card played.
    if (Unbeaten() != TableCards() || vant::NumberOf(card) != vant::NumberOf(played[0]))
        return false;
    const int cards = tableSize + 1;
    const int next = NextAfterDefender();
    // The passed table grows by one card, so the next seat must be another seat holding at least
    // that many; e.g. two cards on the table need a next hand of three.
    return next != defender && cards <= LimitFor(HandSize) && HandCount(next) >= cards;
}

int TSimGame::LimitFor(int cards) const
{
    // The smallest of the defender's cards, a full hand and, in the first exchange only, the
    // rules' first limit; e.g. 4 cards held with firstLimit 5 gives 4.
    return std::min({cards, HandSize, firstExchange ? rules.firstLimit : HandSize});
}

bool TSimGame::CanKill(int card, int target) const
{
    if (over || !vant::IsCard(card) || !Has(hands[defender], card))
        return false;
    for (int i = 0; i < tableSize; ++i)
        if (played[i] == target)
            return killers[i] < 0 && vant::Beats(card, target, trumpSuit);
    return false;
}

void TSimGame::Play(int seat, int card)
{
    if (seat == defender) {
        // Passed on: the next player defends, against the passer.
        const int next = NextAfterDefender();
        // The passer becomes the sender, and the limit is recomputed from the new defender's hand
        // before the card leaves the passer's hand.
        sender = seat;
        defender = next;
        limit = LimitFor(HandCount(next));
    }
    hands[seat] &= ~Bit(card);
    played[tableSize] = static_cast<std::int8_t>(card);
    killers[tableSize] = -1;
    ++tableSize;
}

void TSimGame::Kill(int card, int target)
{
    hands[defender] &= ~Bit(card);
    for (int i = 0; i < tableSize; ++i)
        if (played[i] == target)
            killers[i] = static_cast<std::int8_t>(card);
}

void TSimGame::EndTurn()
{
    // Decided before the table is cleared: a fully beaten table goes to the discards, otherwise
    // the defender takes every card on it.
    const bool allBeaten = Unbeaten() == 0;
    if (allBeaten)
        discarded |= TableCards();
    else
        hands[defender] |= TableCards();
    tableSize = 0;
    firstExchange = false;
    const int defenderSeat = defender;
    // The defender field still names the seat that defended here, so DrawUp serves it last;
    // drawing starts at the sender.
    DrawUp(sender);
    const int holding = Holders();
    // Fewer than two seats holding cards ends the game: a single holder is the loser, no holder is
    // a draw.
    if (holding < 2) {
        over = true;
        loser = -1;
        if (holding == 1)
            for (int seat = 0; seat < seats; ++seat)
                if (hands[seat])
                    loser = seat;
        return;
    }
    // A defender that held out sends next; one that picked up is skipped.
    StartExchange(FirstActiveSeat(allBeaten ? defenderSeat : defenderSeat + 1));
}

void TSimGame::DrawUp(int firstSeat)
{
    const auto drawFor = [this](int seat) {
        // Tops the hand up to six while the deck lasts; a hand of six or more draws nothing.
        for (int n = HandCount(seat); n < HandSize && deckTop < deckEnd; ++n)
            hands[seat] |= Bit(deck[deckTop++]);
    };
    for (int step = 0; step < seats; ++step) {
        const int seat = (firstSeat + step) % seats;
        // The defender is skipped in the round and served after every other seat.
        if (seat != defender)
            drawFor(seat);
    }
    drawFor(defender);
}

int TSimGame::FirstActiveSeat(int from) const
{
    for (int step = 0; step < seats; ++step) {
        const int seat = (from + step) % seats;
        if (hands[seat])
            return seat;
    }
    return -1;
}

void TSimGame::StartExchange(int senderSeat)
{
    sender = senderSeat;
    defender = FirstActiveSeat(senderSeat + 1);
    // The new exchange's limit follows the new defender's hand at its start.
    limit = LimitFor(HandCount(defender));
}

} // namespace bots
