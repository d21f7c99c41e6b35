// Arranged positions for the computer players' tests, and the same position
// with what one seat cannot see dealt otherwise.
#pragma once

#include "server/engine/DeckShuffle.h"
#include "server/engine/TVantGame.h"
#include "tests/engine/EngineCards.h"

#include <array>
#include <random>

// Every combination of the house rules, one after the other as the seed
// counts up; the first exchange's limit is either six or `shortLimit`.
inline TRules HouseRulesFor(std::uint64_t seed, int shortLimit)
{
    TRules rules;
    rules.deckSize = std::array{52, 36, 24}[seed % 3];
    rules.passing = seed / 3 % 2;
    rules.throwIn = seed / 6 % 2 ? TThrowIn::Neighbours : TThrowIn::All;
    rules.firstLimit = seed / 12 % 2 ? shortLimit : 6;
    return rules;
}

// A game of `players` registered players ("P1", ...) set up as `position`.
inline TVantGame Arranged(const TGameArrangement &position, int players)
{
    TVantGame game(1);
    for (int i = 1; i <= players; ++i)
        game.AddPlayer(QStringLiteral("P%1").arg(i));
    if (const QString refusal = game.Arrange(position); !refusal.isEmpty())
        throw std::invalid_argument(refusal.toStdString());
    return game;
}

// The position with every card `seat` cannot see dealt again at random: the
// other hands' unseen cards and the deck above a face-up trump change places,
// each hand keeping its size and its seen cards.
inline TGameArrangement Redealt(TGameArrangement position, int seat, std::uint64_t seed)
{
    std::vector<int> hidden;
    const auto isKnown = [&](std::size_t s, int card) {
        return s < position.known.size()
            && std::find(position.known[s].begin(), position.known[s].end(), card) != position.known[s].end();
    };
    const bool trumpUnder = !position.deck.empty() && position.deck.back() == position.trumpCard;
    const std::size_t deckHidden = position.deck.size() - (trumpUnder ? 1 : 0);
    for (std::size_t s = 0; s < position.hands.size(); ++s)
        if (static_cast<int>(s) != seat)
            for (int card : position.hands[s])
                if (!isKnown(s, card))
                    hidden.push_back(card);
    hidden.insert(hidden.end(), position.deck.begin(), position.deck.begin() + static_cast<long>(deckHidden));
    std::mt19937_64 random(seed);
    for (std::size_t i = hidden.size(); i > 1; --i)
        std::swap(hidden[i - 1], hidden[UniformBelow(random, i)]);
    auto next = hidden.begin();
    for (std::size_t s = 0; s < position.hands.size(); ++s)
        if (static_cast<int>(s) != seat)
            for (int &card : position.hands[s])
                if (!isKnown(s, card))
                    card = *next++;
    for (std::size_t i = 0; i < deckHidden; ++i)
        position.deck[i] = *next++;
    return position;
}
