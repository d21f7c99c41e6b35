#include "motion/TTableMoves.h"

#include "cards/uCardHelper.h"

#include <algorithm>
#include <bitset>
#include <map>

namespace {

using TPlace = TTablePlace;
using TKind = TTablePlace::TKind;
using TCards = std::bitset<CardCount>;

int RequiredInteger(const TJSONValue &AObject, std::string_view AName)
{
    const TJSONValue *value = AObject.Find(AName);
    if (!value)
        throw EJSONError("member missing");
    return vantjson::ReadInteger(*value);
}

int RequiredCard(const TJSONValue &AObject, std::string_view AName)
{
    const int card = RequiredInteger(AObject, AName);
    if (!IsCardIndex(card))
        throw EJSONError("not a card of the deck");
    return card;
}

const TJSONValue &RequiredArray(const TJSONValue &ADoc, const QString &APath)
{
    const TJSONValue *value = vantjson::FindValue(ADoc, APath);
    if (!value || !value->IsArray())
        throw EJSONError("array missing");
    return *value;
}

// Where each card lies on the table: its own place, or on the card it beat.
std::map<int, TPlace> TablePlaces(const TTableSnapshot &ASnapshot)
{
    std::map<int, TPlace> places;
    for (const TTableSnapshot::TPlay &play : ASnapshot.Table) {
        places.emplace(play.Card, TPlace{TKind::Table, {}, -1});
        if (play.KillingCard >= 0)
            places.emplace(play.KillingCard, TPlace{TKind::Table, {}, play.Card});
    }
    return places;
}

TCards CardSet(const std::vector<int> &ACards)
{
    TCards set;
    for (const int card : ACards)
        set.set(static_cast<std::size_t>(card));
    return set;
}

TPlace PlayerPlace(const TTableSnapshot::TPlayer &APlayer)
{
    return {TKind::Player, APlayer.DisplayName, -1};
}

// A new game: the next document holds a game, and the previous one held
// none, another trump card, or a smaller deck.
bool IsDeal(const TTableSnapshot &APrevious, const TTableSnapshot &ANext)
{
    if (ANext.TrumpCard < 0 || ANext.Over)
        return false;
    return APrevious.TrumpCard < 0 || APrevious.Over || APrevious.TrumpCard != ANext.TrumpCard
           || ANext.CardsRemaining > APrevious.CardsRemaining;
}

// The cards leave the deck one at a time, a round of one card for each
// player in seat order, as a dealer deals; the local player's cards are
// known (its hand lists them in the order dealt), the others' are not.
// Then the trump card turns over on the deck.
std::vector<TCardMove> DealMoves(const TTableSnapshot &ANext)
{
    std::vector<TCardMove> moves;
    int step = 0;
    int rounds = 0;
    for (const TTableSnapshot::TPlayer &player : ANext.Players)
        rounds = std::max(rounds, player.Count);
    for (int round = 0; round < rounds; ++round)
        for (std::size_t p = 0; p < ANext.Players.size(); ++p) {
            const TTableSnapshot::TPlayer &player = ANext.Players[p];
            if (player.Count <= round)
                continue;
            if (p == ANext.Local) {
                if (round < static_cast<int>(ANext.Hand.size()))
                    moves.push_back({ANext.Hand[round], {TKind::Deck, {}, -1}, {TKind::Hand, {}, -1}, step++});
            } else {
                moves.push_back({-1, {TKind::Deck, {}, -1}, PlayerPlace(player), step++});
            }
        }
    moves.push_back({ANext.TrumpCard, {TKind::Deck, {}, -1}, {TKind::Deck, {}, -1}, step, true});
    return moves;
}

// The change of each other player's count between the documents, for the
// players in both (matched by member name); a player who left or arrived
// has no change to explain.
struct TCountChanges
{
    // Per player of the next document: cards the count lost, cards it gained.
    std::vector<int> Fell;
    std::vector<int> Grew;

    TCountChanges(const TTableSnapshot &APrevious, const TTableSnapshot &ANext)
        : Fell(ANext.Players.size(), 0), Grew(ANext.Players.size(), 0)
    {
        for (std::size_t p = 0; p < ANext.Players.size(); ++p) {
            if (p == ANext.Local)
                continue;
            const auto before = std::find_if(APrevious.Players.begin(), APrevious.Players.end(),
                                             [&](const auto &AOld) { return AOld.Key == ANext.Players[p].Key; });
            if (before == APrevious.Players.end())
                continue;
            const int change = ANext.Players[p].Count - before->Count;
            Fell[p] = std::max(0, -change);
            Grew[p] = std::max(0, change);
        }
    }
};

// The player of ANext whose count change ABudget can pay ANeed cards:
// the one the table waited for in the previous document if it can, else
// the first in seat order; none (-1) when nobody can.
int Inferred(const std::vector<int> &ABudget, int ANeed, const TTableSnapshot &APrevious,
             const TTableSnapshot &ANext)
{
    int found = -1;
    for (std::size_t p = 0; p < ANext.Players.size(); ++p) {
        if (ABudget[p] < ANeed)
            continue;
        if (ANext.Players[p].DisplayName == APrevious.Waiting)
            return static_cast<int>(p);
        if (found < 0)
            found = static_cast<int>(p);
    }
    return found;
}

} // namespace

std::optional<TTableSnapshot> TTableSnapshot::Read(const TJSONValue &ADoc, const QString &ALocalName)
{
    try {
        if (!ADoc.IsObject())
            return std::nullopt;
        TTableSnapshot snapshot;
        const std::string localKey = "player" + ALocalName.toStdString();
        bool localFound = false;
        int cards = 0;
        for (const auto &[name, entry] : ADoc.Members()) {
            if (!name.starts_with("player"))
                continue;
            // A name that appears twice is the first one, as the table update reads it.
            if (std::any_of(snapshot.Players.begin(), snapshot.Players.end(),
                            [&key = name](const TPlayer &AOld) { return AOld.Key == key; }))
                continue;
            const TJSONValue *displayName = entry.Find("displayname");
            const TJSONValue *hand = entry.Find("hand");
            if (!displayName || !hand)
                return std::nullopt;
            TPlayer player{name, vantjson::ValueText(*displayName), RequiredInteger(*hand, "count")};
            if (player.Count < 0 || player.Count > CardCount)
                return std::nullopt;
            cards += player.Count;
            if (name == localKey) {
                localFound = true;
                snapshot.Local = snapshot.Players.size();
            }
            snapshot.Players.push_back(std::move(player));
        }
        if (!localFound)
            return std::nullopt;
        for (const TJSONValue &card : RequiredArray(ADoc, QStringLiteral("player%1.hand.cards").arg(ALocalName)).Elements())
            snapshot.Hand.push_back(RequiredCard(card, "card"));
        for (const TJSONValue &play : RequiredArray(ADoc, QStringLiteral("inplay.cards")).Elements()) {
            const int killingCard = RequiredInteger(play, "killingcard");
            if (killingCard >= CardCount)
                return std::nullopt;
            snapshot.Table.push_back({RequiredCard(play, "card"), std::max(killingCard, -1)});
            cards += killingCard >= 0 ? 2 : 1;
        }
        const TJSONValue *remaining = ADoc.Find("cardsremaining");
        const TJSONValue *dead = ADoc.Find("cardsdead");
        if (!remaining || !dead)
            return std::nullopt;
        snapshot.CardsRemaining = vantjson::ReadInteger(*remaining);
        snapshot.CardsDead = vantjson::ReadInteger(*dead);
        if (snapshot.CardsRemaining < 0 || snapshot.CardsDead < 0)
            return std::nullopt;
        cards += snapshot.CardsRemaining + snapshot.CardsDead;
        // No real game holds more cards than the deck: this also bounds the moves.
        if (cards > CardCount)
            return std::nullopt;
        if (ADoc.Find("trumpcard"))
            snapshot.TrumpCard = RequiredCard(ADoc, "trumpcard");
        snapshot.Over = ADoc.Find("loser") != nullptr;
        if (const TJSONValue *waiting = ADoc.Find("currentplayer"))
            snapshot.Waiting = vantjson::ValueText(*waiting);
        return snapshot;
    } catch (const EJSONError &) {
        return std::nullopt;
    }
}

std::vector<TCardMove> TableMoves(const TTableSnapshot &APrevious, const TTableSnapshot &ANext)
{
    if (IsDeal(APrevious, ANext))
        return DealMoves(ANext);

    std::vector<TCardMove> moves;
    TCountChanges counts(APrevious, ANext);
    const TCards handBefore = CardSet(APrevious.Hand);
    const TCards handAfter = CardSet(ANext.Hand);
    const std::map<int, TPlace> tableBefore = TablePlaces(APrevious);
    const std::map<int, TPlace> tableAfter = TablePlaces(ANext);
    const TPlace deck{TKind::Deck, {}, -1};
    const TPlace hand{TKind::Hand, {}, -1};
    int step = 0;

    // Cards that came onto the table, played or beating another. The local
    // player's hand lost the card: the local player played it. Otherwise it
    // came from a player whose count fell by a card, preferably the one the
    // table waited for (the defender beats, the sender leads); with several
    // such players and no defender among them the first in seat order is
    // taken, a guess the document cannot settle. Nobody's count fell: the
    // source is unknown.
    for (const TTableSnapshot::TPlay &play : ANext.Table)
        for (const int card : {play.Card, play.KillingCard}) {
            if (card < 0 || tableBefore.contains(card))
                continue;
            TPlace from;
            if (handBefore.test(static_cast<std::size_t>(card)) && !handAfter.test(static_cast<std::size_t>(card))) {
                from = hand;
            } else if (const int player = Inferred(counts.Fell, 1, APrevious, ANext); player >= 0) {
                --counts.Fell[static_cast<std::size_t>(player)];
                from = PlayerPlace(ANext.Players[static_cast<std::size_t>(player)]);
            }
            moves.push_back({card, from, tableAfter.at(card), step});
        }
    if (!moves.empty())
        ++step;

    // Cards that left the table: to the boneyard when its count grew by as
    // many; into the local hand when the hand now holds them; else to the
    // player whose count grew by as many (the defender picked them up).
    // Cards whose destination none of these explains just go.
    TCards pickedUp;
    std::vector<std::pair<int, TPlace>> left;
    for (const TTableSnapshot::TPlay &play : APrevious.Table)
        for (const int card : {play.Card, play.KillingCard})
            if (card >= 0 && !tableAfter.contains(card))
                left.emplace_back(card, tableBefore.at(card));
    if (!left.empty()) {
        const int count = static_cast<int>(left.size());
        const bool allInHand = std::all_of(left.begin(), left.end(), [&](const auto &ALeft) {
            return handAfter.test(static_cast<std::size_t>(ALeft.first)) && !handBefore.test(static_cast<std::size_t>(ALeft.first));
        });
        std::optional<TPlace> to;
        if (ANext.CardsDead - APrevious.CardsDead >= count) {
            to = TPlace{TKind::Boneyard, {}, -1};
        } else if (allInHand) {
            to = hand;
            for (const auto &[card, from] : left)
                pickedUp.set(static_cast<std::size_t>(card));
        } else if (const int player = Inferred(counts.Grew, count, APrevious, ANext); player >= 0) {
            counts.Grew[static_cast<std::size_t>(player)] -= count;
            to = PlayerPlace(ANext.Players[static_cast<std::size_t>(player)]);
        }
        if (to) {
            for (const auto &[card, from] : left)
                moves.push_back({card, from, *to, step});
            ++step;
        }
    }

    // Draws: the deck shrank and counts grew, one card after the other in
    // seat order. The local player's new cards are known; the others' are not.
    int deckLeft = APrevious.CardsRemaining - ANext.CardsRemaining;
    TCards drawn;
    for (std::size_t p = 0; p < ANext.Players.size() && deckLeft > 0; ++p) {
        if (p == ANext.Local) {
            for (const int card : ANext.Hand) {
                const auto index = static_cast<std::size_t>(card);
                if (deckLeft == 0 || handBefore.test(index) || pickedUp.test(index) || drawn.test(index))
                    continue;
                drawn.set(index);
                --deckLeft;
                moves.push_back({card, deck, hand, step++});
            }
            continue;
        }
        for (; counts.Grew[p] > 0 && deckLeft > 0; --counts.Grew[p], --deckLeft)
            moves.push_back({-1, deck, PlayerPlace(ANext.Players[p]), step++});
    }

    // Cards new to the local hand that came neither from the table nor from
    // the deck: their source is unknown.
    for (const int card : ANext.Hand) {
        const auto index = static_cast<std::size_t>(card);
        if (!handBefore.test(index) && !pickedUp.test(index) && !drawn.test(index) && !tableBefore.contains(card))
            moves.push_back({card, {}, hand, step});
    }
    return moves;
}

std::vector<TCardMove> TableMoves(const TJSONValue &APrevious, const TJSONValue &ANext, const QString &ALocalName)
{
    const std::optional<TTableSnapshot> previous = TTableSnapshot::Read(APrevious, ALocalName);
    const std::optional<TTableSnapshot> next = TTableSnapshot::Read(ANext, ALocalName);
    if (!previous || !next)
        return {};
    return TableMoves(*previous, *next);
}
