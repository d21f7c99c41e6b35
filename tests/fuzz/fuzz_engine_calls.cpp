// The rules engine fed any sequence of calls, as the server's methods and a
// replayed position make them: each input byte string is read as calls
// (register, remove, deal, new game, play, beat, end the exchange, one of the
// moves the engine offers a player, a set-up position) with their arguments.
// The house rules of the deals and of the set-up positions come from the
// input too. Properties: after every call the cards of a game's deck are each
// in exactly one place and there are none outside a game; the revision grows by one with
// an accepted move and stays with a refused one; a move the engine offers is
// accepted; a running game has a sender and a defender that differ and a
// table within its limit; a player's document counts the deck's cards.
#include "tests/fuzz/FuzzTarget.h"

#include "server/engine/TVantGame.h"
#include "tests/engine/EngineCards.h"

namespace {

using vantfuzz::Check;

// The input as a stream of small numbers; past its end every number is 0.
class TCallReader
{
public:
    explicit TCallReader(std::string_view AInput) : FInput(AInput) {}
    bool AtEnd() const { return FAt >= FInput.size(); }
    int Next(int ABelow) { return AtEnd() ? 0 : static_cast<unsigned char>(FInput[FAt++]) % ABelow; }
    std::string Bytes(int AMaxLength)
    {
        const auto length = static_cast<std::size_t>(Next(AMaxLength + 1));
        const std::string bytes(FInput.substr(std::min(FAt, FInput.size()), length));
        FAt += length;
        return bytes;
    }

private:
    std::string_view FInput;
    std::size_t FAt = 0;
};

class TEngineCalls
{
public:
    TEngineCalls(TVantGame &AGame, TCallReader &AReader) : FGame(AGame), FIn(AReader) {}

    // One call; the text is the refusal of a move (empty when accepted), or
    // nothing for a call that is no move.
    std::optional<QString> Call()
    {
        switch (FIn.Next(10)) {
        case 0:
            FGame.AddPlayer(QString::fromUtf8(FIn.Bytes(6)));
            return std::nullopt;
        case 1:
            FGame.RemovePlayer(Player());
            return std::nullopt;
        case 2:
            FGame.SetNextRules(Rules());
            return FGame.Deal();
        case 3:
            FGame.NewGame();
            return std::nullopt;
        case 4: {
            const int player = Player();
            return FGame.PlayCard(player, Card(player));
        }
        case 5: {
            const int player = Player();
            const int card = Card(player);
            return FGame.KillCard(player, card, TableCard());
        }
        case 6:
            return FGame.EndTurn(Player()).reason;
        case 7:
        case 8: {
            // The moves a computer player is offered reach far positions quickly.
            const int player = Player();
            const std::vector<TGameMove> moves = FGame.SeatView(player).moves;
            if (moves.empty())
                return std::nullopt;
            const QString refusal = FGame.Make(player, moves[static_cast<std::size_t>(FIn.Next(64)) % moves.size()]);
            Check(refusal.isEmpty(), "a move the engine offers is accepted: " + refusal.toStdString());
            return refusal;
        }
        default:
            return FGame.Arrange(Arrangement());
        }
    }

private:
    // A role holder, or any id (unknown ones included).
    int Player()
    {
        switch (const int pick = FIn.Next(64); pick % 4) {
        case 0:
            return FGame.Sender();
        case 1:
            return FGame.Defender();
        case 2:
            return FGame.CurrentPlayer();
        default:
            return pick / 4 - 1;
        }
    }

    // Mostly a card of the player's hand, sometimes any number near the deck.
    int Card(int APlayer)
    {
        const int pick = FIn.Next(256);
        const std::vector<int> hand = FGame.Hand(APlayer);
        if (pick < 192 && !hand.empty())
            return hand[static_cast<std::size_t>(pick) % hand.size()];
        return pick % 56 - 2;
    }

    int TableCard()
    {
        const int pick = FIn.Next(256);
        const std::vector<TTableCard> &table = FGame.Table();
        if (pick < 192 && !table.empty())
            return table[static_cast<std::size_t>(pick) % table.size()].card;
        return pick % 56 - 2;
    }

    // Any combination of the house rules, some of them unplayable.
    TRules Rules()
    {
        TRules rules;
        rules.deckSize = std::array{52, 36, 24, 40}[static_cast<std::size_t>(FIn.Next(4))];
        rules.passing = FIn.Next(2);
        rules.throwIn = FIn.Next(2) ? TThrowIn::Neighbours : TThrowIn::All;
        rules.firstLimit = FIn.Next(8);
        return rules;
    }

    std::vector<int> Cards(int AMaxCount)
    {
        std::vector<int> cards(static_cast<std::size_t>(FIn.Next(AMaxCount + 1)));
        for (int &card : cards)
            card = FIn.Next(56) - 2;
        return cards;
    }

    TGameArrangement Arrangement()
    {
        TGameArrangement arrangement;
        arrangement.hands.resize(static_cast<std::size_t>(FIn.Next(8)));
        for (std::vector<int> &hand : arrangement.hands)
            hand = Cards(8);
        arrangement.deck = Cards(16);
        arrangement.trumpCard = FIn.Next(56) - 2;
        for (const int card : Cards(6))
            arrangement.table.push_back({card, FIn.Next(56) - 2});
        arrangement.senderSeat = FIn.Next(8) - 1;
        arrangement.defenderSeat = FIn.Next(8) - 2;
        arrangement.defenderStartCount = FIn.Next(16) - 2;
        arrangement.rules = Rules();
        arrangement.firstExchange = FIn.Next(2);
        return arrangement;
    }

    TVantGame &FGame;
    TCallReader &FIn;
};

void CheckGame(const TVantGame &AGame)
{
    if (!AGame.HasGame()) {
        Check(AGame.Deck().empty() && AGame.Discard().empty() && AGame.Table().empty() && AGame.Seats().empty(),
              "no cards outside a game");
    } else {
        Check(EveryCardOnce(AGame), "every card of the game is in exactly one place");
    }
    if (AGame.IsRunning()) {
        Check(AGame.Sender() != AGame.Defender() && AGame.IsActive(AGame.Sender()) && AGame.IsActive(AGame.Defender()),
              "a running game has a sender and a defender, both holding cards");
        Check(static_cast<int>(AGame.Table().size()) <= AGame.TableLimit() && AGame.TableLimit() <= TVantGame::HandSize,
              "the table holds no more than its limit");
        Check(!AGame.FirstExchange() || AGame.TableLimit() <= AGame.Rules().firstLimit,
              "the first exchange holds no more than the rules' first limit");
    }
}

// The document changes only with the revision.
void CheckDocument(const TVantGame &AGame)
{
    if (!AGame.HasGame() || AGame.Players().empty())
        return;
    // Counts are the same in every player's document.
    const nlohmann::ordered_json document = AGame.Document(AGame.Players().front().name);
    std::size_t cards = document["cardsremaining"].get<std::size_t>() + document["cardsdead"].get<std::size_t>();
    for (const auto &[name, member] : document.items())
        if (name.starts_with("player"))
            cards += member["hand"]["count"].get<std::size_t>();
    for (const auto &played : document["inplay"]["cards"])
        cards += played["killingcard"].get<int>() >= 0 ? 2 : 1;
    Check(cards == static_cast<std::size_t>(AGame.Rules().deckSize), "the document counts the deck's cards");
}

struct TEngineCallsHarness
{
    void operator()(std::string_view AInput)
    {
        TCallReader reader(AInput);
        TVantGame game(static_cast<std::uint64_t>(reader.Next(256)));
        TEngineCalls calls(game, reader);
        while (!reader.AtEnd()) {
            const std::uint64_t revision = game.Revision();
            const std::optional<QString> refusal = calls.Call();
            if (refusal)
                Check(game.Revision() == revision + (refusal->isEmpty() ? 1 : 0),
                      "the revision grows by one with an accepted move only: " + refusal->toStdString());
            CheckGame(game);
            if (game.Revision() != revision)
                CheckDocument(game);
        }
    }
};

} // namespace

VANT_FUZZ_TARGET(engine_calls, TEngineCallsHarness)
