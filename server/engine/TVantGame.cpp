/*
 * Holds the whole state of one table: registered players, the seats of the running game with their
 * hands and publicly seen cards, the deck, the discard pile, the table, the trump, the sender and
 * defender by player id, the rules and the score lines. Each move is checked by a Check method
 * that returns a refusal text, empty when allowed, before the matching move changes state; then
 * AssertCardsAccountedFor and Changed run. An exchange runs from StartExchange through its moves
 * to EndTurn, then EndExchange draws up, checks for the end and starts the next one. SeatView,
 * LegalMoves and Document derive what a seat or client may see, and State and Restore save and
 * reload everything, validating it first.
 */
#include "server/engine/TVantGame.h"

#include "server/engine/DeckShuffle.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <set>
#include <sstream>
#include <tuple>

namespace {

// The client's rule: what it trims from a typed name is exactly this, so
// both sides register and look up the same name (a no-break space stays).
bool IsNameTrimmable(QChar ch)
{
    // Every control character and the ordinary space are at or below U+0020, while the no-break
    // space is U+00A0, so it is kept.
    return ch.unicode() <= u' ';
}

// Why the cards of a dealt game are not each of its deck's cards in exactly
// one place; empty when they are.
QString CardsProblem(const TRules &rules, const std::vector<TSeatHand> &seats, const std::vector<int> &deck,
                     const std::vector<int> &discard, const std::vector<TTableCard> &table)
{
    // seen counts how often each full-deck index appears across hands, deck, discard and table;
    // the lambda overwrites problem, so the message kept is that of the last offending card.
    std::array<int, TVantGame::DeckSize> seen{};
    QString problem;
    const auto count = [&seen, &problem, &rules](int card) {
        if (!rules.InDeck(card))
            problem = QStringLiteral("%1 is not a card of the deck").arg(card);
        else if (++seen[card] > 1)
            problem = QStringLiteral("card %1 is in two places").arg(card);
    };
    for (const TSeatHand &seat : seats)
        std::for_each(seat.hand.begin(), seat.hand.end(), count);
    std::for_each(deck.begin(), deck.end(), count);
    std::for_each(discard.begin(), discard.end(), count);
    for (const TTableCard &played : table) {
        count(played.card);
        if (played.killingCard != -1)
            count(played.killingCard);
    }
    // Cards missing from every place are looked for only when nothing else went wrong; InDeck
    // leaves out the low numbers of a short deck, so they are not missed.
    for (int card = 0; card < TVantGame::DeckSize && problem.isEmpty(); ++card)
        if (rules.InDeck(card) && seen[card] == 0)
            problem = QStringLiteral("card %1 is nowhere").arg(card);
    return problem;
}

// True when every card of `part` is in `whole`, each at most once.
bool Within(const std::vector<int> &part, const std::vector<int> &whole)
{
    // A multiset test built on a set: each card of part must erase one entry, so a card repeated
    // in part fails on its second erase, while repeats in whole collapse to one.
    std::set<int> left(whole.begin(), whole.end());
    return std::all_of(part.begin(), part.end(), [&left](int card) { return left.erase(card) == 1; });
}

// Why the players and seats of a kept state cannot be; empty when they can.
QString PlayersProblem(const TVantGameState &state)
{
    std::set<int> ids;
    std::set<QString> keys;
    for (const TRegisteredPlayer &player : state.players) {
        // Ids must be positive, below the next id to hand out, and unique.
        if (player.id <= 0 || player.id >= state.nextId || !ids.insert(player.id).second)
            return QStringLiteral("player id %1 is not valid").arg(player.id);
        // A name must be kept already trimmed and be unique by its upper-cased key, so a lookup by
        // NameKey finds at most one player.
        if (player.name.isEmpty() || TVantGame::TrimName(player.name) != player.name
            || !keys.insert(TVantGame::NameKey(player.name)).second)
            return QStringLiteral("player name \"%1\" is not valid").arg(player.name);
    }
    std::set<int> seated;
    for (const TSeatHand &seat : state.seats) {
        // Each seat belongs to a registered player, is seated once, and its seen cards are cards
        // it holds.
        if (!ids.contains(seat.id) || !seated.insert(seat.id).second)
            return QStringLiteral("seat of player %1 is not valid").arg(seat.id);
        if (!Within(seat.known, seat.hand))
            return QStringLiteral("the seen cards of player %1 are not in its hand").arg(seat.id);
    }
    // Every unseen discard must also be in the discard pile, since SeatView subtracts them from
    // it.
    if (!Within(state.hiddenDiscard, state.discard))
        return QStringLiteral("the unseen discards are not in the discard pile");
    std::set<QString> scored;
    // Score lines are unique by name key, and their losses lie within 0 to games.
    for (const TScoreLine &line : state.scores)
        if (line.name.isEmpty() || !scored.insert(TVantGame::NameKey(line.name)).second || line.losses < 0
            || line.losses > line.games)
            return QStringLiteral("the score of \"%1\" is not valid").arg(line.name);
    if (state.seats.size() > static_cast<std::size_t>(TVantGame::MaxPlayers))
        return QStringLiteral("more than %1 seats").arg(TVantGame::MaxPlayers);
    return {};
}

// Why the rules cannot be played; empty when they can.
QString RulesProblem(const TRules &rules)
{
    if (!TRules::ValidDeckSize(rules.deckSize))
        return QStringLiteral("a deck of %1 cards is not played").arg(rules.deckSize);
    if (rules.firstLimit < 1 || rules.firstLimit > TRules::HandSize)
        return QStringLiteral("the first exchange's limit of %1 cards is not played").arg(rules.firstLimit);
    return {};
}

// Why the position of a kept state cannot be; empty when it can.
QString PositionProblem(const TVantGameState &state)
{
    // The rules come first, since the card checks below depend on the deck size.
    if (QString problem = RulesProblem(state.rules); !problem.isEmpty())
        return problem;
    if (!state.dealt) {
        // An undealt state must be entirely empty, with no trump card and no result.
        const bool empty = state.seats.empty() && state.deck.empty() && state.discard.empty() && state.table.empty()
            && state.trumpCard == -1 && !state.over && state.loser.isEmpty();
        return empty ? QString() : QStringLiteral("a game that was never dealt holds cards");
    }
    if (QString problem = CardsProblem(state.rules, state.seats, state.deck, state.discard, state.table);
        !problem.isEmpty())
        return problem;
    if (!state.rules.InDeck(state.trumpCard))
        return QStringLiteral("the trump card is not a card of the deck");
    // Each beaten table card must really be beaten under the kept trump suit.
    for (const TTableCard &played : state.table)
        if (played.killingCard != -1
            && !TVantGame::Beats(played.killingCard, played.card, TVantGame::SuitOf(state.trumpCard)))
            return QStringLiteral("card %1 does not beat card %2").arg(played.killingCard).arg(played.card);
    // over and a non-empty loser text go together: a finished game always keeps its result text.
    if (state.over != !state.loser.isEmpty())
        return QStringLiteral("a finished game needs its loser and only then");
    const auto seated = [&state](int id) {
        return std::any_of(state.seats.begin(), state.seats.end(), [id](const TSeatHand &s) { return s.id == id; });
    };
    // A running game needs its sender and defender seated and distinct; a finished one needs
    // neither.
    if (!state.over && (!seated(state.senderId) || !seated(state.defenderId) || state.senderId == state.defenderId))
        return QStringLiteral("the sender or the defender is not seated");
    return {};
}

// A hand as a player holds it: by suit, the trumps last, each suit from the
// two up to the ace.
std::vector<int> SortedHand(std::vector<int> hand, int trumpSuit)
{
    // The key is (is trump, card index); false sorts before true, so the trumps come last, and
    // each group keeps index order.
    std::sort(hand.begin(), hand.end(), [trumpSuit](int a, int b) {
        return std::make_tuple(vant::SuitOf(a) == trumpSuit, a) < std::make_tuple(vant::SuitOf(b) == trumpSuit, b);
    });
    return hand;
}

int Capped(std::size_t count, int cap)
{
    // Clamps the size before converting, so a large container cannot overflow the int; e.g. 8
    // players with a cap of 6 gives 6.
    return static_cast<int>(std::min<std::size_t>(count, static_cast<std::size_t>(cap)));
}

} // namespace

namespace {

std::string TextOf(const std::mt19937_64 &random)
{
    // Writes the generator's full state through the standard stream operator, so Restore can read
    // it back and continue the same sequence.
    std::ostringstream text;
    text << random;
    return text.str();
}

} // namespace

// The generator's text is taken at once, so State can save it even before the first deal.
TVantGame::TVantGame(std::uint64_t seed) : FRandom(seed), FRandomText(TextOf(FRandom)) {}

QString TVantGame::TrimName(const QString &name)
{
    // Only the two ends are trimmed; spaces inside the name stay.
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && IsNameTrimmable(name[first]))
        ++first;
    while (last > first && IsNameTrimmable(name[last - 1]))
        --last;
    return name.mid(first, last - first);
}

QString TVantGame::NameKey(const QString &name)
{
    // Names are compared without case through the system locale's upper-casing; registration,
    // lookups, scores and document keys all use this key.
    return QLocale().toUpper(name);
}

// --- Registration -----------------------------------------------------------

int TVantGame::AddPlayer(const QString &name)
{
    // An empty name after trimming, or one already taken up to case, is refused with 0, an id that
    // PlayersProblem never accepts.
    const QString trimmed = TrimName(name);
    if (trimmed.isEmpty() || FindPlayer(trimmed))
        return 0;
    // Ids only grow here, so a removed player's id is not handed out again.
    const int id = FNextId++;
    FPlayers.push_back({id, trimmed});
    Changed();
    return id;
}

std::optional<int> TVantGame::FindPlayer(const QString &name) const
{
    const QString key = NameKey(TrimName(name));
    for (const TRegisteredPlayer &player : FPlayers)
        if (NameKey(player.name) == key)
            return player.id;
    return std::nullopt;
}

QString TVantGame::PlayerName(int playerId) const
{
    for (const TRegisteredPlayer &player : FPlayers)
        if (player.id == playerId)
            return player.name;
    return {};
}

bool TVantGame::RemovePlayer(int playerId)
{
    const auto registered = std::find_if(FPlayers.begin(), FPlayers.end(),
        [playerId](const TRegisteredPlayer &p) { return p.id == playerId; });
    if (registered == FPlayers.end())
        return false;
    FPlayers.erase(registered);

    // A registered player may not be seated (not dealt in); then only its registration goes.
    const int index = SeatIndex(playerId);
    if (index >= 0) {
        // Its cards leave the game with it, unseen; the rest of the table stays whole.
        std::vector<int> &hand = FSeats[index].hand;
        // The hand goes to the discard pile and to the hidden list as well, so SeatView counts
        // these cards as unseen instead of showing them in the boneyard.
        FDiscard.insert(FDiscard.end(), hand.begin(), hand.end());
        FHiddenDiscard.insert(FHiddenDiscard.end(), hand.begin(), hand.end());
        // Erasing shifts the later seats down by one, so index now names the seat that followed
        // the one leaving.
        FSeats.erase(FSeats.begin() + index);
        // Only a running game in which the leaver was sender or defender loses its exchange;
        // otherwise the table stays as it is.
        if (IsRunning() && (playerId == FSenderId || playerId == FDefenderId))
            CallOffExchange(playerId == FSenderId, index);
    }
    AssertCardsAccountedFor();
    Changed();
    return true;
}

void TVantGame::CallOffExchange(bool senderLeft, int leftSeat)
{
    // The table's cards, beaten or not, go to the discard pile; nobody picks them up.
    for (const TTableCard &played : FTable) {
        FDiscard.push_back(played.card);
        if (played.killingCard >= 0)
            FDiscard.push_back(played.killingCard);
    }
    FTable.clear();
    // A leaving sender passes the lead to the seat that followed it; a
    // leaving defender leaves the lead with the sender.
    const int senderSeat = senderLeft ? leftSeat % static_cast<int>(FSeats.size()) : SeatIndex(FSenderId);
    // When the sender left, the defender still draws last; when the defender left, -1 makes DrawUp
    // serve nobody last.
    const int defenderSeat = senderLeft ? SeatIndex(FDefenderId) : -1;
    // The search for the next sender and the drawing both start at the same seat.
    EndExchange(senderSeat, senderSeat, defenderSeat);
}

// --- Rules and the evening's score ------------------------------------------

QString TVantGame::SetNextRules(const TRules &rules)
{
    // New rules are only stored here; they take effect at the next Deal, and the running game
    // keeps FRules.
    QString problem = RulesProblem(rules);
    if (problem.isEmpty())
        FNextRules = rules;
    return problem;
}

QString TVantGame::RulesText(const TRules &rules)
{
    return QStringLiteral("%1 cards, %2, %3, %4 cards at most in the first exchange")
        .arg(rules.deckSize)
        .arg(rules.passing ? QStringLiteral("passing on") : QStringLiteral("no passing on"))
        .arg(rules.throwIn == TThrowIn::All ? QStringLiteral("everyone adds")
                                            : QStringLiteral("only the sender and the player after the defender add"))
        .arg(rules.firstLimit);
}

TScoreLine TVantGame::Score(const QString &name) const
{
    const QString key = NameKey(TrimName(name));
    for (const TScoreLine &line : FScores)
        if (NameKey(line.name) == key)
            return line;
    // An unknown name gets a zero line under its trimmed name, which is not stored.
    return {TrimName(name), 0, 0};
}

void TVantGame::CountGame(int loserSeat)
{
    // Each seat of the finished game counts one game; only the loser's seat also counts a loss, so
    // a draw (-1) adds no loss.
    for (std::size_t seat = 0; seat < FSeats.size(); ++seat) {
        const QString name = PlayerName(FSeats[seat].id);
        const QString key = NameKey(name);
        // Matched by key, so a line written in another case is found; its stored name is then set
        // to the player's current spelling.
        auto line = std::find_if(FScores.begin(), FScores.end(),
                                 [&key](const TScoreLine &l) { return NameKey(l.name) == key; });
        if (line == FScores.end())
            line = FScores.insert(FScores.end(), {name, 0, 0});
        line->name = name;
        ++line->games;
        line->losses += static_cast<int>(seat) == loserSeat;
    }
}

void TVantGame::NewEvening()
{
    // Only the score lines go; the players and the game stay.
    FScores.clear();
    Changed();
}

// --- Game lifecycle ---------------------------------------------------------

void TVantGame::ClearGame()
{
    // Clears only the game; players, scores, the next rules and the generator stay.
    FDealt = false;
    FOver = false;
    FLoser.clear();
    FSeats.clear();
    FDeck.clear();
    FDiscard.clear();
    FHiddenDiscard.clear();
    FTable.clear();
    FTrumpCard = -1;
    FSenderId = 0;
    FDefenderId = 0;
    FDefenderStartCount = 0;
    FFirstExchange = false;
}

QString TVantGame::Deal()
{
    if (FPlayers.size() < MinPlayers)
        return QStringLiteral("At least two players are needed to deal");
    ClearGame();
    // The rules chosen through SetNextRules apply from this deal on.
    FRules = FNextRules;
    // Seats go to the first registered players, no more than MaxPlayers and no more than the deck
    // can deal; e.g. a 24-card deck allows (24 - 1) / 6 = 3 seats.
    const int seats = Capped(FPlayers.size(), std::min(MaxPlayers, FRules.MaxSeats()));
    for (int i = 0; i < seats; ++i)
        FSeats.push_back({FPlayers[i].id, {}, {}});

    // The short decks are the full deck's shuffle with the low cards left
    // out, so that a seed deals the full deck as it always did.
    std::vector<int> shuffled = ShuffledDeck(FRandom);
    // The generator's state is saved right after the shuffle, so a restored game continues with
    // the next shuffle.
    FRandomText = TextOf(FRandom);
    // Removing the low cards after the shuffle keeps the order of the remaining cards as the full
    // shuffle had them.
    std::erase_if(shuffled, [this](int card) { return !FRules.InDeck(card); });
    auto next = shuffled.begin();
    // One card a round to each seat in turn, six rounds.
    for (int round = 0; round < HandSize; ++round)
        for (TSeat &seat : FSeats)
            seat.hand.push_back(*next++);
    // The card turned up names the trump and is drawn last.
    FTrumpCard = *next++;
    FDeck.assign(next, shuffled.end());
    // Put back as the deck's last card, so it is drawn last and SeatView can tell it still lies
    // there.
    FDeck.push_back(FTrumpCard);
    FDealt = true;
    FFirstExchange = true;

    // The seat holding the lowest trump by card index sends first; when no trump was dealt, seat 0
    // sends.
    int firstSender = 0;
    int lowestTrump = DeckSize;
    for (int i = 0; i < seats; ++i)
        for (int card : FSeats[i].hand)
            if (SuitOf(card) == TrumpSuit() && card < lowestTrump) {
                lowestTrump = card;
                firstSender = i;
            }
    StartExchange(firstSender);
    // Each change ends by asserting that every card is in exactly one place and by raising the
    // revision.
    AssertCardsAccountedFor();
    Changed();
    return {};
}

QString TVantGame::Arrange(const TGameArrangement &arrangement)
{
    const TRules &rules = arrangement.rules;
    if (QString problem = RulesProblem(rules); !problem.isEmpty())
        return QStringLiteral("The rules cannot be played: %1").arg(problem);
    const int seats = static_cast<int>(arrangement.hands.size());
    // Seats are taken by the first registered players in order, so there can be no more seats than
    // players.
    if (seats < MinPlayers || seats > MaxPlayers || seats > static_cast<int>(FPlayers.size()))
        return QStringLiteral("Two to six seats of registered players are needed");
    if (arrangement.trumpCard != -1 && !rules.InDeck(arrangement.trumpCard))
        return QStringLiteral("The trump card is not a card of the deck");

    std::array<bool, DeckSize> placed{};
    // place marks a card once and refuses a card outside the deck or a second placement; cards
    // never placed end up in the discard pile.
    const auto place = [&placed, &rules](int card) {
        if (!rules.InDeck(card) || placed[card])
            return false;
        placed[card] = true;
        return true;
    };
    for (const std::vector<int> &hand : arrangement.hands)
        for (int card : hand)
            if (!place(card))
                return QStringLiteral("Card %1 is not a card or is placed twice").arg(card);
    for (int card : arrangement.deck)
        if (!place(card))
            return QStringLiteral("Card %1 is not a card or is placed twice").arg(card);
    // Without a trump card there is no trump suit (-1) to check beaten cards against.
    const int trumpSuit = arrangement.trumpCard < 0 ? -1 : SuitOf(arrangement.trumpCard);
    for (const TTableCard &played : arrangement.table) {
        if (!place(played.card))
            return QStringLiteral("Card %1 is not a card or is placed twice").arg(played.card);
        if (played.killingCard == -1)
            continue;
        if (!place(played.killingCard))
            return QStringLiteral("Card %1 is not a card or is placed twice").arg(played.killingCard);
        if (!Beats(played.killingCard, played.card, trumpSuit))
            return QStringLiteral("Card %1 does not beat card %2").arg(played.killingCard).arg(played.card);
    }

    const int sender = arrangement.senderSeat;
    if (sender < 0 || sender >= seats)
        return QStringLiteral("The sender's seat is not taken");
    // A defender of -1 means the first seat after the sender holding cards.
    int defender = arrangement.defenderSeat;
    if (defender == -1)
        for (int step = 1; step < seats && defender == -1; ++step)
            if (!arrangement.hands[(sender + step) % seats].empty())
                defender = (sender + step) % seats;
    if (defender < 0 || defender >= seats || defender == sender)
        return QStringLiteral("The defender's seat is not valid");
    // Seen cards may be given for fewer seats than there are; the rest get none.
    if (arrangement.known.size() > arrangement.hands.size())
        return QStringLiteral("Seen cards are given for a seat that is not taken");
    for (std::size_t i = 0; i < arrangement.known.size(); ++i)
        if (!Within(arrangement.known[i], arrangement.hands[i]))
            return QStringLiteral("Seen cards of seat %1 are not in its hand").arg(i);

    ClearGame();
    FRules = rules;
    FFirstExchange = arrangement.firstExchange;
    for (int i = 0; i < seats; ++i)
        FSeats.push_back({FPlayers[i].id, arrangement.hands[i],
                          i < static_cast<int>(arrangement.known.size()) ? arrangement.known[i] : std::vector<int>{}});
    FDeck = arrangement.deck;
    FTable = arrangement.table;
    FTrumpCard = arrangement.trumpCard;
    // Every card of the deck placed nowhere is taken as already discarded, face up.
    for (int card = 0; card < DeckSize; ++card)
        if (rules.InDeck(card) && !placed[card])
            FDiscard.push_back(card);
    FSenderId = FSeats[sender].id;
    FDefenderId = FSeats[defender].id;
    const auto beaten = std::count_if(FTable.begin(), FTable.end(),
        [](const TTableCard &played) { return played.killingCard >= 0; });
    // Unless given, the defender's count at the start is its hand now plus one card per beaten
    // table card, since those came from its hand; e.g. 4 cards held and 2 beaten gives 6.
    FDefenderStartCount = arrangement.defenderStartCount >= 0
        ? arrangement.defenderStartCount
        : static_cast<int>(FSeats[defender].hand.size() + beaten);
    FDealt = true;
    AssertCardsAccountedFor();
    Changed();
    return {};
}

void TVantGame::NewGame()
{
    ClearGame();
    Changed();
}

// --- Exchanges --------------------------------------------------------------

void TVantGame::StartExchange(int senderSeat)
{
    // The defender is the first seat after the sender holding cards; its hand size now bounds the
    // table through TableLimit.
    const int defenderSeat = FirstActiveSeat(senderSeat + 1);
    FSenderId = FSeats[senderSeat].id;
    FDefenderId = FSeats[defenderSeat].id;
    FDefenderStartCount = static_cast<int>(FSeats[defenderSeat].hand.size());
    FTable.clear();
}

void TVantGame::EndExchange(int nextSenderFrom, int drawFrom, int defenderSeat)
{
    // Any end of an exchange, by EndTurn or by a call-off, ends the first exchange's own limit.
    FFirstExchange = false;
    // Drawing comes before the end check, so seats that ran out can refill while the deck lasts.
    DrawUp(drawFrom, defenderSeat);
    if (CheckGameOver())
        return;
    // The next sender is the first seat holding cards from the given seat on.
    StartExchange(FirstActiveSeat(nextSenderFrom));
}

void TVantGame::DrawUp(int firstSeat, int defenderSeat)
{
    const int seats = static_cast<int>(FSeats.size());
    const auto drawFor = [this](TSeat &seat) {
        // A hand of six or more draws nothing; otherwise it draws the missing count, limited by
        // the deck; e.g. 2 cards held and 3 left in the deck gives 3.
        const std::size_t wanted = seat.hand.size() < HandSize ? HandSize - seat.hand.size() : 0;
        const std::size_t taken = std::min(wanted, FDeck.size());
        seat.hand.insert(seat.hand.end(), FDeck.begin(), FDeck.begin() + taken);
        // The trump card lies face up: everyone sees who takes it.
        if (std::find(FDeck.begin(), FDeck.begin() + taken, FTrumpCard) != FDeck.begin() + taken)
            seat.known.push_back(FTrumpCard);
        FDeck.erase(FDeck.begin(), FDeck.begin() + taken);
    };
    // Round the table from the first seat, the defender skipped and served after every other seat.
    for (int step = 0; step < seats; ++step) {
        const int seat = (firstSeat + step) % seats;
        if (seat != defenderSeat)
            drawFor(FSeats[seat]);
    }
    if (defenderSeat >= 0)
        drawFor(FSeats[defenderSeat]);
}

bool TVantGame::CheckGameOver()
{
    // Counts the seats still holding cards after the drawing.
    const auto holding = std::count_if(FSeats.begin(), FSeats.end(),
        [](const TSeat &seat) { return !seat.hand.empty(); });
    if (holding >= MinPlayers)
        return false;
    FOver = true;
    const auto loser = std::find_if(FSeats.begin(), FSeats.end(), [](const TSeat &s) { return !s.hand.empty(); });
    // With cards still in the deck the game ended because seats left, so no loser is named and the
    // scores stay.
    if (!FDeck.empty()) {
        FLoser = QStringLiteral("Nobody lost: too few players left");
    } else if (holding == 1) {
        FLoser = QStringLiteral("%1 lost the game").arg(PlayerName(loser->id));
        CountGame(static_cast<int>(loser - FSeats.begin()));
    } else {
        FLoser = QStringLiteral("Nobody lost: a draw");
        CountGame(-1);
    }
    return true;
}

// --- Moves ------------------------------------------------------------------

QString TVantGame::CheckRunning() const
{
    if (!FDealt)
        return QStringLiteral("There is no game running");
    if (FOver)
        return QStringLiteral("The game is over");
    return {};
}

bool TVantGame::TakeFromHand(TSeat &seat, int card)
{
    // Only the first copy is removed; false when the seat does not hold the card.
    const auto found = std::find(seat.hand.begin(), seat.hand.end(), card);
    if (found == seat.hand.end())
        return false;
    seat.hand.erase(found);
    // A card leaving the hand is no longer publicly known to be in it.
    std::erase(seat.known, card);
    return true;
}

QString TVantGame::CheckPlay(int playerId, int card) const
{
    if (QString refusal = CheckRunning(); !refusal.isEmpty())
        return refusal;
    const TSeat *seat = SeatOf(playerId);
    if (!seat)
        return QStringLiteral("You are not playing in this game");
    // Only the sender may open an empty table.
    if (FTable.empty() && playerId != FSenderId)
        return QStringLiteral("It is not your turn");
    // The defender's play is judged entirely as a pass, or refused when passing is off.
    if (playerId == FDefenderId)
        return FRules.passing ? CheckPass(*seat, card) : QStringLiteral("The defender cannot add cards");
    if (std::find(seat->hand.begin(), seat->hand.end(), card) == seat->hand.end())
        return QStringLiteral("You do not hold that card");
    // TableNumbers is a bit set by card number, and the card's number bit must be set.
    if (!FTable.empty() && !(TableNumbers() & (1u << NumberOf(card))))
        return QStringLiteral("Only cards of a value already on the table can be added");
    if (!FTable.empty() && FRules.throwIn == TThrowIn::Neighbours && playerId != FSenderId
        && SeatIndex(playerId) != NextAfterDefender())
        return QStringLiteral("Only the sender and the player after the defender can add cards");
    // At a full table the message names the first exchange's limit only when that limit is what
    // stops it.
    if (static_cast<int>(FTable.size()) >= TableLimit())
        return FFirstExchange && static_cast<int>(FTable.size()) >= FRules.firstLimit
            ? QStringLiteral("No more than %1 cards can be played in the first exchange").arg(FRules.firstLimit)
            : QStringLiteral("The defender cannot take more cards");
    return {};
}

QString TVantGame::CheckPass(const TSeat &seat, int card) const
{
    if (std::find(seat.hand.begin(), seat.hand.end(), card) == seat.hand.end())
        return QStringLiteral("You do not hold that card");
    // Passing is possible only before any card is beaten.
    if (std::any_of(FTable.begin(), FTable.end(), [](const TTableCard &p) { return p.killingCard >= 0; }))
        return QStringLiteral("The attack can be passed on only before any card is beaten");
    if (NumberOf(card) != NumberOf(FTable.front().card))
        return QStringLiteral("To pass the attack on, play a card of the same value as the cards on the table");
    // After passing, the table holds one card more; e.g. two cards now mean three for the next
    // defender.
    const int cards = static_cast<int>(FTable.size()) + 1;
    if (FFirstExchange && cards > FRules.firstLimit)
        return QStringLiteral("No more than %1 cards can be played in the first exchange").arg(FRules.firstLimit);
    if (cards > HandSize)
        return QStringLiteral("The defender cannot take more cards");
    const TSeat &next = FSeats[NextAfterDefender()];
    // The sender may have played its last card: then nobody else holds any.
    if (next.id == FDefenderId)
        return QStringLiteral("Nobody is left to pass the attack on to");
    // The next defender must be able to beat every card, so it needs at least as many cards as
    // will lie there.
    if (static_cast<int>(next.hand.size()) < cards)
        return QStringLiteral("%1 holds too few cards to take on %2 cards").arg(PlayerName(next.id)).arg(cards);
    return {};
}

int TVantGame::NextAfterDefender() const
{
    // The seat after the defender holding cards, wrapping round; it can be the defender itself
    // when nobody else holds any.
    return FirstActiveSeat(SeatIndex(FDefenderId) + 1);
}

QString TVantGame::PlayCard(int playerId, int card)
{
    if (QString refusal = CheckPlay(playerId, card); !refusal.isEmpty())
        return refusal;
    if (playerId == FDefenderId) {
        // Passed on: the next player defends, against the passer.
        const TSeat &next = FSeats[NextAfterDefender()];
        // Roles switch before the card leaves the passer's hand, and the limit for the new
        // defender is its hand size now.
        FSenderId = playerId;
        FDefenderId = next.id;
        FDefenderStartCount = static_cast<int>(next.hand.size());
    }
    // CheckPlay confirmed the seat and the card, so both lookups find them here.
    TakeFromHand(*SeatOf(playerId), card);
    FTable.push_back({card, -1});
    AssertCardsAccountedFor();
    Changed();
    return {};
}

QString TVantGame::CheckKill(int playerId, int card, int target) const
{
    if (QString refusal = CheckRunning(); !refusal.isEmpty())
        return refusal;
    if (playerId != FDefenderId)
        return QStringLiteral("Only the defender can beat cards");
    const TSeat *seat = SeatOf(playerId);
    if (std::find(seat->hand.begin(), seat->hand.end(), card) == seat->hand.end())
        return QStringLiteral("You do not hold that card");
    const auto played = std::find_if(FTable.begin(), FTable.end(),
        [target](const TTableCard &p) { return p.card == target; });
    if (played == FTable.end())
        return QStringLiteral("That card is not on the table");
    if (played->killingCard >= 0)
        return QStringLiteral("That card is already beaten");
    // Beats decides with the current trump suit.
    if (!Beats(card, target, TrumpSuit()))
        return QStringLiteral("That card does not beat it");
    return {};
}

QString TVantGame::KillCard(int playerId, int card, int target)
{
    if (QString refusal = CheckKill(playerId, card, target); !refusal.isEmpty())
        return refusal;
    TakeFromHand(*SeatOf(playerId), card);
    // CheckKill found the target on the table, so this search finds it again.
    std::find_if(FTable.begin(), FTable.end(), [target](const TTableCard &p) { return p.card == target; })
        ->killingCard = card;
    AssertCardsAccountedFor();
    Changed();
    return {};
}

QString TVantGame::CheckEndTurn(int playerId) const
{
    if (QString refusal = CheckRunning(); !refusal.isEmpty())
        return refusal;
    if (playerId != FDefenderId)
        return QStringLiteral("Only the defender can end the turn");
    // The defender may end as soon as anything lies on the table: with a card unbeaten it picks
    // up, with all beaten the table is discarded.
    if (FTable.empty())
        return QStringLiteral("There are no cards on the table");
    return {};
}

TEndTurnResult TVantGame::EndTurn(int playerId)
{
    if (QString refusal = CheckEndTurn(playerId); !refusal.isEmpty())
        return {false, refusal};

    // Seat indexes are taken before the table is cleared, since EndExchange needs them afterwards.
    const int senderSeat = SeatIndex(FSenderId);
    const int defenderSeat = SeatIndex(FDefenderId);
    // Decided on the table as it was: all beaten goes to the discard pile, otherwise the defender
    // picks everything up.
    const bool allBeaten = std::all_of(FTable.begin(), FTable.end(),
        [](const TTableCard &p) { return p.killingCard >= 0; });
    std::vector<int> tableCards;
    for (const TTableCard &played : FTable) {
        tableCards.push_back(played.card);
        if (played.killingCard >= 0)
            tableCards.push_back(played.killingCard);
    }
    FTable.clear();
    if (allBeaten) {
        FDiscard.insert(FDiscard.end(), tableCards.begin(), tableCards.end());
    } else {
        // Everyone saw what the defender picked up.
        TSeat &defender = FSeats[defenderSeat];
        defender.hand.insert(defender.hand.end(), tableCards.begin(), tableCards.end());
        defender.known.insert(defender.known.end(), tableCards.begin(), tableCards.end());
    }
    // A defender that held out sends next; one that picked up is skipped.
    EndExchange(allBeaten ? defenderSeat : defenderSeat + 1, senderSeat, defenderSeat);
    AssertCardsAccountedFor();
    Changed();
    return {true, {}};
}

QString TVantGame::Check(int playerId, const TGameMove &move) const
{
    switch (move.kind) {
    case TGameMove::Kind::Play:
        return CheckPlay(playerId, move.card);
    case TGameMove::Kind::Kill:
        return CheckKill(playerId, move.card, move.target);
    case TGameMove::Kind::EndTurn:
        return CheckEndTurn(playerId);
    }
    // Reached only for a value outside the enumeration.
    return QStringLiteral("Unknown move");
}

QString TVantGame::Make(int playerId, const TGameMove &move)
{
    switch (move.kind) {
    case TGameMove::Kind::Play:
        return PlayCard(playerId, move.card);
    case TGameMove::Kind::Kill:
        return KillCard(playerId, move.card, move.target);
    case TGameMove::Kind::EndTurn:
        // The reason is empty when the turn ended.
        return EndTurn(playerId).reason;
    }
    return QStringLiteral("Unknown move");
}

std::vector<TGameMove> TVantGame::LegalMoves(int playerId) const
{
    std::vector<TGameMove> moves;
    const TSeat *seat = SeatOf(playerId);
    // A seat not dealt in, or a game not running, has no moves.
    if (!seat || !IsRunning())
        return moves;
    // Each candidate goes through the same checks as a real move, so the list matches what Make
    // accepts.
    const auto offer = [&](const TGameMove &move) {
        if (Check(playerId, move).isEmpty())
            moves.push_back(move);
    };
    // Every card in hand is tried as a play; for the defender this covers passing.
    for (int card : seat->hand)
        offer({TGameMove::Kind::Play, card});
    // The defender tries each card of its hand against each unbeaten table card.
    if (playerId == FDefenderId)
        for (int card : seat->hand)
            for (const TTableCard &played : FTable)
                if (played.killingCard < 0)
                    offer({TGameMove::Kind::Kill, card, played.card});
    offer({TGameMove::Kind::EndTurn});
    return moves;
}

TSeatView TVantGame::SeatView(int playerId) const
{
    TSeatView view;
    // The revision and rules are given even to a seat not dealt in.
    view.revision = FRevision;
    view.rules = Rules();
    view.me = SeatIndex(playerId);
    if (view.me < 0 || !FDealt)
        return view;
    view.hand = FSeats[view.me].hand;
    for (const TSeat &seat : FSeats)
        view.seats.push_back({static_cast<int>(seat.hand.size()), seat.known});
    view.table = FTable;
    view.trumpCard = FTrumpCard;
    // The trump card still lies under the deck while it is the deck's last card.
    view.trumpInDeck = !FDeck.empty() && FDeck.back() == FTrumpCard;
    view.deckCount = static_cast<int>(FDeck.size());
    // Each discard also in the hidden list cancels one hidden copy instead of being shown; the
    // rest make up the boneyard.
    std::vector<int> hidden = FHiddenDiscard;
    for (int card : FDiscard)
        if (!std::erase(hidden, card))
            view.boneyard.push_back(card);
    view.unseenDiscards = static_cast<int>(FHiddenDiscard.size());
    // Roles and limits are filled in only while a game runs; otherwise they keep -1 and 0.
    if (IsRunning()) {
        view.sender = SeatIndex(FSenderId);
        view.defender = SeatIndex(FDefenderId);
        view.tableLimit = TableLimit();
        view.firstExchange = FFirstExchange;
    }
    view.moves = LegalMoves(playerId);
    return view;
}

// --- Queries ----------------------------------------------------------------

const TVantGame::TSeat *TVantGame::SeatOf(int playerId) const
{
    const int index = SeatIndex(playerId);
    // The pointer points into FSeats and lasts only until seats are added or removed.
    return index < 0 ? nullptr : &FSeats[index];
}

TVantGame::TSeat *TVantGame::SeatOf(int playerId)
{
    const int index = SeatIndex(playerId);
    return index < 0 ? nullptr : &FSeats[index];
}

int TVantGame::SeatIndex(int playerId) const
{
    for (std::size_t i = 0; i < FSeats.size(); ++i)
        if (FSeats[i].id == playerId)
            return static_cast<int>(i);
    return -1;
}

int TVantGame::FirstActiveSeat(int from) const
{
    const int seats = static_cast<int>(FSeats.size());
    // Scans at most one round, starting at from modulo the seat count; -1 when no seat holds cards
    // or there are no seats.
    for (int step = 0; step < seats; ++step) {
        const int seat = (from + step) % seats;
        if (!FSeats[seat].hand.empty())
            return seat;
    }
    return -1;
}

std::vector<int> TVantGame::Seats() const
{
    std::vector<int> ids;
    for (const TSeat &seat : FSeats)
        ids.push_back(seat.id);
    return ids;
}

bool TVantGame::IsActive(int playerId) const
{
    const TSeat *seat = SeatOf(playerId);
    if (!seat || !IsRunning())
        return false;
    // A seat with an empty hand stays active while the deck can still refill it, or while it is
    // sender or defender.
    return !seat->hand.empty() || !FDeck.empty() || playerId == FSenderId || playerId == FDefenderId;
}

TPlayMode TVantGame::Mode(int playerId) const
{
    if (IsRunning() && playerId == FSenderId)
        return TPlayMode::Sending;
    if (IsRunning() && playerId == FDefenderId)
        return TPlayMode::Defending;
    return TPlayMode::Other;
}

int TVantGame::CurrentPlayer() const
{
    // 0 stands for nobody.
    if (!IsRunning())
        return 0;
    const bool unbeaten = std::any_of(FTable.begin(), FTable.end(),
        [](const TTableCard &p) { return p.killingCard < 0; });
    // Any unbeaten card makes it the defender's turn; otherwise the sender's.
    return unbeaten ? FDefenderId : FSenderId;
}

std::vector<int> TVantGame::Hand(int playerId) const
{
    const TSeat *seat = SeatOf(playerId);
    return seat ? seat->hand : std::vector<int>{};
}

int TVantGame::TableLimit() const
{
    // E.g. a defender that started with 4 cards in a first exchange with firstLimit 5 gives min(4,
    // 6, 5) = 4.
    return std::min({FDefenderStartCount, HandSize, FFirstExchange ? FRules.firstLimit : HandSize});
}

std::uint16_t TVantGame::TableNumbers() const
{
    std::uint16_t numbers = 0;
    for (const TTableCard &played : FTable) {
        // One bit per card number, for attacking and beating cards alike.
        numbers |= static_cast<std::uint16_t>(1u << NumberOf(played.card));
        if (played.killingCard >= 0)
            numbers |= static_cast<std::uint16_t>(1u << NumberOf(played.killingCard));
    }
    return numbers;
}

// --- Documents --------------------------------------------------------------

nlohmann::ordered_json TVantGame::Document(const QString &name) const
{
    using json = nlohmann::ordered_json;
    // Only the asker gets its id, role and cards; every other player shows a name and a count.
    const std::optional<int> askerId = FindPlayer(name);
    json document = json::object();
    for (const TRegisteredPlayer &player : FPlayers) {
        const TSeat *seat = SeatOf(player.id);
        const std::size_t count = seat ? seat->hand.size() : 0;
        json entry = json::object();
        // The comparison holds only when the name was found and is this player's.
        if (askerId == player.id) {
            entry["id"] = player.id;
            entry["displayname"] = player.name.toStdString();
            // Before the first deal nobody has a role yet: -1 shows no panel.
            entry["mode"] = HasGame() ? static_cast<int>(Mode(player.id)) : -1;
            json cards = json::array();
            if (seat)
                for (int card : SortedHand(seat->hand, TrumpSuit()))
                    cards.push_back({{"card", card}});
            entry["hand"] = {{"count", count}, {"cards", std::move(cards)}};
        } else {
            entry["displayname"] = player.name.toStdString();
            entry["hand"] = {{"count", count}};
        }
        const TScoreLine score = Score(player.name);
        entry["losses"] = score.losses;
        entry["games"] = score.games;
        // Each entry is keyed by the upper-cased name, which is unique among registered players.
        document["player" + NameKey(player.name).toStdString()] = std::move(entry);
    }
    if (IsRunning())
        document["currentplayer"] = PlayerName(CurrentPlayer()).toStdString();
    json table = json::array();
    for (const TTableCard &played : FTable)
        table.push_back({{"card", played.card}, {"killingcard", played.killingCard}});
    document["inplay"] = {{"cards", std::move(table)}};
    document["cardsremaining"] = FDeck.size();
    document["cardsdead"] = FDiscard.size();
    // Without a deal there is no trump card to show on the deck; the text
    // over the table tells the players how to begin instead.
    if (HasGame())
        document["trumpcard"] = FTrumpCard;
    // The result text shows once a game is over, and the no-game text shows before any deal.
    if (IsOver())
        document["loser"] = FLoser.toStdString();
    else if (!HasGame())
        document["loser"] = NoGameText.toStdString();
    document["rules"] = RulesText(Rules()).toStdString();
    return document;
}

// --- Keeping the game -------------------------------------------------------

TVantGameState TVantGame::State() const
{
    return {FPlayers, FNextId, FDealt, FOver, FLoser, FSeats, FDeck, FDiscard, FHiddenDiscard, FTable,
            FTrumpCard, FSenderId, FDefenderId, FDefenderStartCount, FFirstExchange, FRules, FRevision,
            FRandomText, FScores};
}

QString TVantGame::Restore(const TVantGameState &state)
{
    // Everything is validated before any field is touched, so a refused state leaves the game as
    // it was.
    if (QString problem = PlayersProblem(state); !problem.isEmpty())
        return problem;
    if (QString problem = PositionProblem(state); !problem.isEmpty())
        return problem;
    std::mt19937_64 random;
    std::istringstream randomText(state.random);
    randomText >> random;
    // A generator text that does not parse back refuses the whole state.
    if (randomText.fail())
        return QStringLiteral("the shuffle generator is not readable");
    FRandom = random;
    FRandomText = state.random;
    FPlayers = state.players;
    FNextId = state.nextId;
    FDealt = state.dealt;
    FOver = state.over;
    FLoser = state.loser;
    FSeats = state.seats;
    FDeck = state.deck;
    FDiscard = state.discard;
    FHiddenDiscard = state.hiddenDiscard;
    FTable = state.table;
    FTrumpCard = state.trumpCard;
    FSenderId = state.senderId;
    FDefenderId = state.defenderId;
    FDefenderStartCount = state.defenderStartCount;
    FFirstExchange = state.firstExchange;
    FRules = state.rules;
    FScores = state.scores;
    // The revision comes from the state as saved, and Changed is not called.
    FRevision = state.revision;
    return {};
}

// --- Bookkeeping ------------------------------------------------------------

void TVantGame::Changed()
{
    // Every change raises the revision, so clients can tell states apart; the callback runs only
    // when one is set.
    ++FRevision;
    if (FOnChange)
        FOnChange();
}

void TVantGame::AssertCardsAccountedFor() const
{
    // Evaluated only when Q_ASSERT is compiled in; an undealt game holds no cards to check.
    Q_ASSERT(!FDealt || CardsProblem(FRules, FSeats, FDeck, FDiscard, FTable).isEmpty());
}
