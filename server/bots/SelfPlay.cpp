/*
 * Plays one whole game between computer players on a simulated clock. Each level gets a seat and a
 * bot seeded from the game seed, then rounds go over the seats in order: a bot is asked again only
 * when the game's revision has changed, its answer is kept otherwise, and the move goes to the
 * engine. A defender's end of turn over an all-beaten table waits until the simulated clock has
 * run endTurnDelay past that position, and the clock moves only in rounds where nobody moved.
 */
#include "server/bots/SelfPlay.h"

#include <memory>
#include <stdexcept>

namespace {

// One computer player at the table and what it said about the position.
struct TSeatedBot
{
    int id = 0;
    std::unique_ptr<TBotPlayer> bot;
    std::uint64_t askedAt = 0; // the revision it last answered for
    bool asked = false;
    std::optional<TGameMove> answer;
};

bool AllBeaten(const TVantGame &game)
{
    const std::vector<TTableCard> &table = game.Table();
    return !table.empty()
        && std::all_of(table.begin(), table.end(), [](const TTableCard &p) { return p.killingCard >= 0; });
}

} // namespace

TSelfPlayResult PlaySelfGame(std::uint64_t seed, const std::vector<TBotLevel> &levels, const TSelfPlayOptions &options)
{
    using Clock = std::chrono::steady_clock;
    TVantGame game(seed);
    std::vector<TSeatedBot> bots;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int id = game.AddPlayer(QStringLiteral("Computer %1").arg(i + 1));
        // Bot seeds differ per seat: with seed 5, seats 0 and 1 get 156 and 157.
        bots.push_back({id, MakeBot(levels[i], seed * 31 + i + 1, options.budget), 0, false, std::nullopt});
    }
    TSelfPlayResult result;
    game.SetNextRules(options.rules);
    // A refused deal returns the empty result: not over, no moves, loserSeat -1.
    if (!game.Deal().isEmpty())
        return result;

    std::chrono::milliseconds now{0};
    std::uint64_t beatenAt = 0; // the position in which all was first seen beaten
    std::chrono::milliseconds beatenSince{0};
    int idlePasses = 0;
    // Two idle passes in a row, the clock moved past the delay in between,
    // mean that nobody will ever move again.
    while (game.IsRunning() && result.moves < options.maxMoves && idlePasses < 2) {
        bool moved = false;
        for (std::size_t seat = 0; seat < bots.size(); ++seat) {
            TSeatedBot &seated = bots[seat];
            // The asked flag covers the first question, since askedAt starts at 0 and could match
            // a revision.
            if (!seated.asked || seated.askedAt != game.Revision()) {
                const TSeatView view = game.SeatView(seated.id);
                const Clock::time_point start = Clock::now();
                seated.answer = seated.bot->Choose(view);
                if (options.afterThinking && !view.moves.empty())
                    options.afterThinking(static_cast<int>(seat), Clock::now() - start);
                seated.asked = true;
                seated.askedAt = game.Revision();
            }
            if (!seated.answer)
                continue;
            if (seated.answer->kind == TGameMove::Kind::EndTurn && AllBeaten(game)) {
                // Everything is beaten: the others get time to add first.
                if (beatenAt != game.Revision()) {
                    beatenAt = game.Revision();
                    beatenSince = now;
                }
                // With a 1000 ms delay, the first round sees all beaten and records now; if nobody
                // else adds, the round is idle and now gains 1000; in the next round 1000 is no
                // longer below the delay and the end of turn goes through.
                if (now - beatenSince < options.endTurnDelay)
                    continue;
            }
            const QString refusal = game.Make(seated.id, *seated.answer);
            if (!refusal.isEmpty())
                throw std::logic_error("a computer player's move was refused: " + refusal.toStdString());
            moved = true;
            ++result.moves;
            if (options.afterMove)
                options.afterMove(game);
            if (!game.IsRunning() || result.moves >= options.maxMoves)
                break;
        }
        idlePasses = moved ? 0 : idlePasses + 1;
        if (!moved)
            now += options.endTurnDelay;
    }
    result.over = game.IsOver();
    result.loser = game.Loser();
    if (result.over) {
        const std::vector<int> seats = game.Seats();
        int holding = 0;
        for (std::size_t i = 0; i < seats.size(); ++i)
            if (!game.Hand(seats[i]).empty()) {
                ++holding;
                // loserSeat is an index into Seats(), kept only when exactly one seat still holds
                // cards.
                result.loserSeat = static_cast<int>(i);
            }
        if (holding != 1)
            result.loserSeat = -1;
    }
    return result;
}
