/*
 * Solves the end of a game exactly by minimax over simulated games. Best clears the table of
 * valued positions and values each root choice through Child, which applies it with Apply and asks
 * Value; Value recurses the same way over every move of the side to act. Positions are keyed by a
 * hash of the state and the passes, with the value in the fingerprint's two low bits, and a search
 * past the position budget throws, which Best turns into no answer.
 */
#include "server/bots/TEndgameSolver.h"

#include <algorithm>
#include <array>

namespace bots {

void Apply(TSimGame &game, int seat, const TChoice &choice, TPassed &passed)
{
    // A pass sets the seat's bit; any real move clears every bit, so passed holds only the passes
    // since the last move.
    if (!choice) {
        passed |= 1u << seat;
        return;
    }
    switch (choice->kind) {
    case TGameMove::Kind::Play:
        game.Play(seat, choice->card);
        break;
    case TGameMove::Kind::Kill:
        game.Kill(choice->card, choice->target);
        break;
    case TGameMove::Kind::EndTurn:
        game.EndTurn();
        break;
    }
    passed = 0;
}

namespace {

// splitmix64's finaliser: every input bit moves about half the output bits.
std::uint64_t Mix(std::uint64_t h)
{
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

constexpr std::uint64_t ValueBits = 3;
// The mark of a position whose value is being searched: met again below it,
// the game has gone round in a circle (passing on makes that possible), which
// counts as a draw.
constexpr std::uint64_t Searching = 3;

} // namespace

TEndgameSolver::TEndgameSolver(int maxPositions) : FMaxPositions(maxPositions)
{
    // The smallest power of two that is at least 1024 and at least twice the budget, so Slot can
    // mask: a budget of 200000 gives 524288.
    std::size_t size = 1024;
    while (size < 2 * static_cast<std::size_t>(maxPositions))
        size *= 2;
    FValues.resize(size);
}

std::uint64_t TEndgameSolver::Fingerprint(const TSimGame &game, TPassed passed)
{
    // tableSize, limit, sender and defender take three bits each, and the passed seats start at
    // bit 12.
    const std::uint64_t rest = static_cast<std::uint64_t>(game.tableSize) | game.limit << 3 | game.sender << 6
        | game.defender << 9 | static_cast<std::uint64_t>(passed) << 12;
    std::uint64_t h = Mix(rest);
    for (std::uint64_t part : {game.hands[game.sender], game.hands[game.defender], game.Unbeaten(), game.TableCards()})
        h = Mix(h ^ part);
    // Never zero (a free slot), the value's bits left clear.
    return (h | (std::uint64_t{1} << 63)) & ~ValueBits;
}

std::uint64_t &TEndgameSolver::Slot(std::uint64_t fingerprint)
{
    const std::size_t mask = FValues.size() - 1;
    // Linear probing starts from the bits above the value bits; the first slot that is free or
    // holds this fingerprint is returned.
    for (std::size_t i = static_cast<std::size_t>(fingerprint >> 2) & mask;; i = (i + 1) & mask)
        if (FValues[i] == 0 || (FValues[i] & ~ValueBits) == fingerprint)
            return FValues[i];
}

std::optional<std::size_t> TEndgameSolver::Best(const TSimGame &game, int me, const std::vector<TChoice> &choices,
                                                std::size_t preferred)
{
    // With more seats, a deck would bring players who are out back in.
    if (game.over || game.Holders() > 2 || (game.DeckCount() != 0 && game.seats != 2) || choices.empty())
        return std::nullopt;
    std::fill(FValues.begin(), FValues.end(), 0);
    FPositions = 0;
    FMe = me;
    try {
        std::vector<int> values(choices.size(), -1);
        int bestValue = -1;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            values[i] = Child(game, me, choices[i], 0);
            bestValue = std::max(bestValue, values[i]);
        }
        // Ties go to preferred, else to the first best: values {1,2,2} with preferred 2 give 2,
        // with preferred 0 give 1.
        if (preferred < choices.size() && values[preferred] == bestValue)
            return preferred;
        return std::find(values.begin(), values.end(), bestValue) - values.begin();
    } catch (const TOutOfBudget &) {
        return std::nullopt;
    }
}

int TEndgameSolver::Outcome(const TSimGame &game) const
{
    // A game over with no loser is a draw.
    if (game.loser < 0)
        return 1;
    return game.loser == FMe ? 0 : 2;
}

int TEndgameSolver::Child(const TSimGame &game, int seat, const TChoice &choice, TPassed passed)
{
    TSimGame next = game;
    Apply(next, seat, choice, passed);
    return Value(next, passed);
}

int TEndgameSolver::Value(const TSimGame &game, TPassed passed)
{
    if (game.over)
        return Outcome(game);
    const std::uint64_t fingerprint = Fingerprint(game, passed);
    if (const std::uint64_t kept = Slot(fingerprint); kept != 0)
        return (kept & ValueBits) == Searching ? 1 : static_cast<int>(kept & ValueBits);
    // Only new positions count against the budget; the throw unwinds to Best, which then gives no
    // choice.
    if (++FPositions > FMaxPositions)
        throw TOutOfBudget{};
    Slot(fingerprint) = fingerprint | Searching;

    // Cheaper cards first: good moves early end the search of a position sooner.
    std::array<int, vant::DeckSize> cards{};
    const auto sorted = [&](TCardMask set) {
        int n = 0;
        ForEach(set, [&](int card) { cards[n++] = card; });
        std::sort(cards.begin(), cards.begin() + n,
                  [&](int a, int b) { return Worth(a, game.trumpSuit) < Worth(b, game.trumpSuit); });
        return n;
    };

    int mover = game.sender;
    // Each card once, passing or beating, and the end of the turn.
    std::array<TChoice, vant::DeckSize + 4> choices{};
    int count = 0;
    // On an empty table the sender opens with any card.
    if (game.tableSize == 0) {
        const int n = sorted(game.hands[mover]);
        for (int i = 0; i < n; ++i)
            choices[count++] = TGameMove{TGameMove::Kind::Play, cards[i]};
    } else if (const int first = game.FirstUnbeaten(); first >= 0) {
        mover = game.defender;
        const int target = game.played[first];
        // The defender may pass the attack on with a card of the first played card's number where
        // CanPlay allows, beat the first unbeaten card, or end the turn and take the table.
        int n = sorted(game.hands[mover] & NumberMask(vant::NumberOf(game.played[0])));
        for (int i = 0; i < n; ++i)
            if (game.CanPlay(mover, cards[i]))
                choices[count++] = TGameMove{TGameMove::Kind::Play, cards[i]};
        n = sorted(game.hands[mover] & BeatersOf(target, game.trumpSuit));
        for (int i = 0; i < n; ++i)
            choices[count++] = TGameMove{TGameMove::Kind::Kill, cards[i], target};
        choices[count++] = TGameMove{TGameMove::Kind::EndTurn};
    } else if (const int attacker = NextAttacker(game, passed); attacker >= 0) {
        mover = attacker;
        const int n = sorted(game.hands[mover] & game.TableNumbers());
        for (int i = 0; i < n; ++i)
            choices[count++] = TGameMove{TGameMove::Kind::Play, cards[i]};
        choices[count++] = std::nullopt;
    } else {
        mover = game.defender;
        choices[count++] = TGameMove{TGameMove::Kind::EndTurn};
    }

    const bool mine = mover == FMe;
    // best starts outside 0..2 so the first child sets it; a 2 for FMe or a 0 against it cannot be
    // improved, so the remaining choices are skipped.
    int best = mine ? -1 : 3;
    for (int i = 0; i < count; ++i) {
        const int value = Child(game, mover, choices[i], passed);
        best = mine ? std::max(best, value) : std::min(best, value);
        if (best == (mine ? 2 : 0))
            break;
    }
    // The final value replaces the Searching mark.
    Slot(fingerprint) = fingerprint | static_cast<std::uint64_t>(best);
    return best;
}

} // namespace bots
