/*
 * Drives an imagined game with the tactics deciding for every seat. PlayOut makes one move per
 * step: the sender opens an empty table, the defender answers while any card is unbeaten, and
 * otherwise the attacker that NextAttacker picks adds a card. The passed bit set is cleared
 * whenever the table changes.
 */
#include "server/bots/TPlayout.h"

#include "server/bots/TTactics.h"

namespace bots {

int NextAttacker(const TSimGame &game, TPassed passed)
{
    // A full table leaves nobody to ask, so the caller ends the exchange.
    if (game.tableSize >= game.limit)
        return -1;
    for (int step = 0; step < game.seats; ++step) {
        // Starts at the sender, so it is asked first, then goes round the seats in order.
        const int seat = (game.sender + step) % game.seats;
        if (seat != game.defender && game.hands[seat] && !(passed & (1u << seat)) && game.MayAdd(seat))
            return seat;
    }
    return -1;
}

int PlayOut(TSimGame &game, TPassed passed, int maxSteps)
{
    for (int step = 0; step < maxSteps && !game.over; ++step) {
        if (game.tableSize == 0) {
            game.Play(game.sender, tactics::Open(TSituation::Of(game, game.sender)));
            passed = 0;
            continue;
        }
        if (game.FirstUnbeaten() >= 0) {
            const TGameMove move = tactics::Defend(TSituation::Of(game, game.defender));
            if (move.kind == TGameMove::Kind::Kill)
                game.Kill(move.card, move.target);
            else if (move.kind == TGameMove::Kind::Play)
                game.Play(game.defender, move.card);
            else
                game.EndTurn();
            // A beating card brings its number: who passed may add again.
            passed = 0;
            continue;
        }
        const int attacker = NextAttacker(game, passed);
        if (attacker < 0) {
            game.EndTurn();
            passed = 0;
            continue;
        }
        const int card = tactics::Add(TSituation::Of(game, attacker));
        if (card >= 0) {
            game.Play(attacker, card);
            passed = 0;
        } else {
            // An attacker that declines gets its bit set, so it is not asked again until the table
            // changes.
            passed |= 1u << attacker;
        }
    }
    // -2 tells the caller that the step budget ran out before the game ended.
    return game.over ? game.loser : -2;
}

} // namespace bots
