#include "server/bots/TTactics.h"

#include "server/bots/TSimGame.h"

#include <algorithm>

namespace bots {

TCardMask TSituation::TableNumbers() const
{
    TCardMask numbers = 0;
    for (int i = 0; i < tableSize; ++i) {
        numbers |= NumberMask(vant::NumberOf(played[i]));
        if (killers[i] >= 0)
            numbers |= NumberMask(vant::NumberOf(killers[i]));
    }
    return numbers;
}

TCardMask TSituation::Unbeaten() const
{
    TCardMask cards = 0;
    for (int i = 0; i < tableSize; ++i)
        if (killers[i] < 0)
            cards |= Bit(played[i]);
    return cards;
}

TSituation TSituation::Of(const TSimGame &game, int seat)
{
    TSituation situation;
    situation.hand = game.hands[seat];
    situation.played = game.played;
    situation.killers = game.killers;
    situation.tableSize = game.tableSize;
    situation.trumpSuit = game.trumpSuit;
    situation.deckCount = game.DeckCount();
    situation.room = game.limit - game.tableSize;
    situation.defenderMay = AllCards & ~(situation.hand | game.discarded | game.TableCards());
    situation.defenderCount = game.HandCount(game.defender);
    situation.holders = game.Holders();
    if (seat == game.defender && game.rules.passing)
        ForEach(situation.hand & NumberMask(vant::NumberOf(game.played[0])), [&](int card) {
            if (game.tableSize > 0 && game.CanPlay(seat, card))
                situation.passCards |= Bit(card);
        });
    return situation;
}

namespace tactics {
namespace {

bool IsTrump(int card, int trumpSuit) { return vant::SuitOf(card) == trumpSuit; }

// What picking up costs besides the cards: the turn to send goes by.
constexpr double PickUpTempo = 3;

// What it costs to give up a card while the deck still deals: trumps and
// high cards win the end of the game, low cards do not.
double KeepValue(int card, const TSituation &s)
{
    const int number = vant::NumberOf(card);
    if (IsTrump(card, s.trumpSuit))
        return 2 + 0.5 * number;
    return number >= 9 ? 0.5 * (number - 8) : 0;
}

// What it costs to take a card into the hand: low cards are hard to get rid
// of, trumps are welcome.
double Burden(int card, const TSituation &s)
{
    if (IsTrump(card, s.trumpSuit))
        return -2;
    return 1.0 + 0.25 * (8 - std::min(vant::NumberOf(card), 8));
}

// The cheapest way to beat every unbeaten card: a beating card per table
// place, found by a bounded depth-first search over the few cards involved.
class TAssignment
{
public:
    explicit TAssignment(const TSituation &s) : FS(s)
    {
        for (int i = 0; i < s.tableSize; ++i)
            if (s.killers[i] < 0) {
                FTargets[FCount] = i;
                FOptions[FCount] = s.hand & BeatersOf(s.played[i], s.trumpSuit);
                ++FCount;
            }
        // The most constrained targets first: failures show early.
        std::sort(FTargets.begin(), FTargets.begin() + FCount, [this](int a, int b) {
            return Count(OptionsOf(a)) < Count(OptionsOf(b));
        });
        for (int i = 0; i < FCount; ++i)
            FOptions[i] = OptionsOf(FTargets[i]);
        Search(0, 0, 0);
    }

    bool Found() const { return FBestCost >= 0; }
    // The beating card chosen for the table place, or -1.
    int BeaterOf(int place) const
    {
        for (int i = 0; i < FCount; ++i)
            if (FTargets[i] == place)
                return FBest[i];
        return -1;
    }

private:
    static constexpr int MaxNodes = 4000;

    TCardMask OptionsOf(int place) const { return FS.hand & BeatersOf(FS.played[place], FS.trumpSuit); }

    int Cost(int card) const
    {
        const bool early = FS.deckCount > 0;
        return Worth(card, FS.trumpSuit) + (early && IsTrump(card, FS.trumpSuit) ? 8 : 0);
    }

    void Search(int i, TCardMask used, int cost)
    {
        if (++FNodes > MaxNodes || (FBestCost >= 0 && cost >= FBestCost))
            return;
        if (i == FCount) {
            FBestCost = cost;
            FBest = FChosen;
            return;
        }
        // Cheapest options first, so the first complete answer is good.
        std::array<int, 52> options{};
        int n = 0;
        ForEach(FOptions[i] & ~used, [&](int card) { options[n++] = card; });
        std::sort(options.begin(), options.begin() + n, [this](int a, int b) { return Cost(a) < Cost(b); });
        for (int k = 0; k < n; ++k) {
            FChosen[i] = options[k];
            Search(i + 1, used | Bit(options[k]), cost + Cost(options[k]));
        }
    }

    const TSituation &FS;
    int FCount = 0;
    std::array<int, 6> FTargets{};
    std::array<TCardMask, 6> FOptions{};
    std::array<int, 6> FChosen{};
    std::array<int, 6> FBest{};
    int FBestCost = -1;
    int FNodes = 0;
};

} // namespace

bool Unbeatable(const TSituation &s, int card)
{
    return (s.defenderMay & BeatersOf(card, s.trumpSuit)) == 0;
}

int Open(const TSituation &s)
{
    int best = -1;
    double bestScore = 0;
    ForEach(s.hand, [&](int card) {
        double score = Worth(card, s.trumpSuit);
        if (s.deckCount > 0 && IsTrump(card, s.trumpSuit))
            score += 20;
        // Between the last two, a card the other cannot beat keeps the lead:
        // it picks up and this seat sends again. Among more, the lead would
        // only pass on, and the card come round again.
        if (s.deckCount == 0 && s.holders == 2 && Unbeatable(s, card))
            score -= 10;
        if (best < 0 || score < bestScore) {
            best = card;
            bestScore = score;
        }
    });
    return best;
}

int Add(const TSituation &s)
{
    if (s.room <= 0)
        return -1;
    const TCardMask candidates = s.hand & s.TableNumbers();
    int best = -1;
    ForEach(candidates, [&](int card) {
        // Every card added is one the defender must answer and this seat
        // gets rid of; trumps are kept, but for one nobody can beat once the
        // deck is gone.
        const bool worth = !IsTrump(card, s.trumpSuit) || (s.deckCount == 0 && Unbeatable(s, card));
        if (worth && (best < 0 || Worth(card, s.trumpSuit) < Worth(best, s.trumpSuit)))
            best = card;
    });
    return best;
}

TGameMove Defend(const TSituation &s)
{
    // Passing on costs one card of no worth and none spent beating; a trump
    // is kept for it only while the deck deals.
    const int pass = Cheapest(s.passCards, s.trumpSuit);
    if (pass >= 0 && (!IsTrump(pass, s.trumpSuit) || s.deckCount == 0))
        return {TGameMove::Kind::Play, pass};
    const TAssignment assignment(s);
    if (!assignment.Found())
        return {TGameMove::Kind::EndTurn};
    if (s.deckCount > 0) {
        // Picking up on purpose: when the cards it would take are a lighter
        // load than the cards it would spend, weighed heavier as the deck
        // runs out.
        double keep = 0;
        double burden = 0;
        for (int i = 0; i < s.tableSize; ++i) {
            burden += Burden(s.played[i], s);
            if (s.killers[i] >= 0)
                burden += Burden(s.killers[i], s);
            else
                keep += KeepValue(assignment.BeaterOf(i), s);
        }
        const double lateness = s.deckCount >= 12 ? 1.0 : s.deckCount >= 6 ? 1.5 : 3.0;
        if (burden * lateness + PickUpTempo < keep)
            return {TGameMove::Kind::EndTurn};
    }
    for (int i = 0; i < s.tableSize; ++i)
        if (s.killers[i] < 0)
            return {TGameMove::Kind::Kill, assignment.BeaterOf(i), s.played[i]};
    return {TGameMove::Kind::EndTurn};
}

} // namespace tactics
} // namespace bots
