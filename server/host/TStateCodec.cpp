/*
 * Turns a TServerState into the four named text parts the state store keeps, and back. EncodeState
 * writes the players, game and score parts with a small JSON writer of its own, passes the shuffle
 * text through unchanged and returns all four. DecodeState parses the parts with TServerJson and
 * fills in defaults for fields and parts that older files lack. Every failure while decoding
 * leaves as an EStateError naming the part being read, and the caller adds the file.
 */
#include "server/host/TStateCodec.h"

#include "server/host/TServerJson.h"

namespace {

// The part names are the keys of TStateParts, so encoder and decoder must use the same ones.
constexpr const char *PlayersPart = "players";
constexpr const char *GamePart = "game";
constexpr const char *ShufflePart = "shuffle";
constexpr const char *ScorePart = "score";

// get<std::string> throws on a value that is not a string, which DecodeState reports as an
// unreadable part.
QString Text(const TServerJson &value)
{
    return QString::fromStdString(value.get<std::string>());
}

// JSON text appended by hand: the state is encoded after every change, and
// building nlohmann's tree for it costs more than writing it to the file.
class TJsonWriter
{
public:
    // FFirst means the next item takes no comma. It is true right after an opening bracket or a
    // member name, and false after a value or a closing bracket. Trace: Open('{'), Member("a"),
    // Number(1), Member("b"), Flag(true), Close('}') writes {"a":1,"b":true}.
    TJsonWriter &Open(char bracket)
    {
        Separate();
        FText += bracket;
        FFirst = true;
        return *this;
    }
    // No comma goes before a close, and the next sibling will need one.
    TJsonWriter &Close(char bracket)
    {
        FText += bracket;
        FFirst = false;
        return *this;
    }
    // "name": — the value follows.
    TJsonWriter &Member(const char *name)
    {
        Separate();
        // The name is written without escaping, so only the plain literal names of this file are
        // passed.
        FText += '"';
        FText += name;
        FText += "\":";
        FFirst = true;
        return *this;
    }
    TJsonWriter &Number(long long value) { return Value(std::to_string(value)); }
    TJsonWriter &Flag(bool value) { return Value(value ? "true" : "false"); }
    // Dumping a JSON string gives the text quoted and escaped, so names with quotes or control
    // characters stay valid JSON.
    TJsonWriter &String(const QString &text) { return Value(TServerJson(text.toStdString()).dump()); }
    TJsonWriter &Cards(const std::vector<int> &cards)
    {
        Open('[');
        for (int card : cards)
            Number(card);
        return Close(']');
    }
    std::string Take() { return std::move(FText); }

private:
    TJsonWriter &Value(const std::string &text)
    {
        Separate();
        FText += text;
        FFirst = false;
        return *this;
    }
    void Separate()
    {
        if (!FFirst)
            FText += ',';
    }

    std::string FText;
    bool FFirst = true;
};

} // namespace

TStateParts EncodeState(const TServerState &state)
{
    const TVantGameState &game = state.Game;
    TJsonWriter kept;
    // The players part holds the next id, then one object per player in game.players order, joined
    // with its seat holder.
    kept.Open('{').Member("nextid").Number(game.nextId).Member("players").Open('[');
    for (const TRegisteredPlayer &player : game.players) {
        // A player with no entry in Holders is written with a default-constructed holder's fields.
        const TSeatHolder holder = state.Holders.value(player.id);
        kept.Open('{').Member("id").Number(player.id).Member("name").String(player.name);
        kept.Member("client").String(holder.ClientId).Member("address").String(holder.AddressKey);
        kept.Member("bot").Flag(holder.IsBot()).Member("level").String(holder.BotLevel).Close('}');
    }
    kept.Close(']').Close('}');

    TJsonWriter position;
    position.Open('{').Member("revision").Number(static_cast<long long>(game.revision));
    position.Member("dealt").Flag(game.dealt).Member("over").Flag(game.over).Member("loser").String(game.loser);
    position.Member("seats").Open('[');
    for (const TSeatHand &seat : game.seats)
        position.Open('{').Member("id").Number(seat.id).Member("hand").Cards(seat.hand).Member("known")
            .Cards(seat.known).Close('}');
    position.Close(']').Member("deck").Cards(game.deck).Member("discard").Cards(game.discard);
    position.Member("hidden").Cards(game.hiddenDiscard);
    position.Member("table").Open('[');
    for (const TTableCard &played : game.table)
        position.Cards({played.card, played.killingCard});
    position.Close(']').Member("trump").Number(game.trumpCard).Member("sender").Number(game.senderId);
    position.Member("defender").Number(game.defenderId).Member("defenderstart").Number(game.defenderStartCount);
    position.Member("first").Flag(game.firstExchange);
    const TRules &rules = game.rules;
    position.Member("rules").Open('{').Member("deck").Number(rules.deckSize).Member("passing").Flag(rules.passing);
    // Every rule other than All is written as "neighbours", the only other name DecodeState
    // accepts.
    position.Member("throwin").String(rules.throwIn == TThrowIn::All ? QStringLiteral("all")
                                                                     : QStringLiteral("neighbours"));
    position.Member("firstlimit").Number(rules.firstLimit).Close('}');
    position.Close('}');

    TJsonWriter score;
    score.Open('[');
    for (const TScoreLine &line : game.scores)
        score.Open('{').Member("name").String(line.name).Member("losses").Number(line.losses).Member("games")
            .Number(line.games).Close('}');
    score.Close(']');
    // The shuffle part is game.random as it stands, not JSON.
    return {{PlayersPart, kept.Take()}, {GamePart, position.Take()}, {ShufflePart, game.random},
            {ScorePart, score.Take()}};
}

TServerState DecodeState(const TStateParts &parts)
{
    // A missing part is an EStateError, which the catch below passes on unchanged.
    const auto part = [&parts](const char *name) -> const std::string & {
        const auto found = parts.find(name);
        if (found == parts.end())
            throw EStateError(QStringLiteral("it is damaged (the part \"%1\" is missing)").arg(QLatin1String(name)));
        return found->second;
    };
    TServerState state;
    TVantGameState &game = state.Game;
    // Advanced before each part is parsed, so a syntax or type error says which part it came from.
    const char *reading = PlayersPart;
    try {
        const TServerJson kept = serverjson::Parse(part(PlayersPart));
        game.nextId = kept.at("nextid").get<int>();
        for (const TServerJson &player : kept.at("players")) {
            const int id = player.at("id").get<int>();
            game.players.push_back({id, Text(player.at("name"))});
            // Computer players kept before they had levels play at normal.
            const std::string level = player.at("bot").get<bool>() ? player.value("level", std::string("normal")) : "";
            // An empty level marks a human holder. A computer player's level must parse, so a file
            // with an unknown level is refused.
            if (!level.empty() && !ParseBotLevel(level))
                throw EStateError(QStringLiteral("it is damaged (a computer player's level \"%1\" is unknown)")
                                      .arg(QString::fromStdString(level)));
            state.Holders.insert(id, {Text(player.at("client")), Text(player.at("address")),
                                      QString::fromStdString(level)});
        }
        reading = GamePart;
        const TServerJson position = serverjson::Parse(part(GamePart));
        game.revision = position.at("revision").get<std::uint64_t>();
        game.dealt = position.at("dealt").get<bool>();
        game.over = position.at("over").get<bool>();
        game.loser = Text(position.at("loser"));
        // Files written before the server kept what every player saw have
        // no "known" and "hidden": they read as nothing seen.
        for (const TServerJson &seat : position.at("seats"))
            game.seats.push_back({seat.at("id").get<int>(), seat.at("hand").get<std::vector<int>>(),
                                  seat.value("known", std::vector<int>{})});
        // Deck, discard and table are required. Only the later additions are read with value() and
        // a default.
        game.deck = position.at("deck").get<std::vector<int>>();
        game.discard = position.at("discard").get<std::vector<int>>();
        game.hiddenDiscard = position.value("hidden", std::vector<int>{});
        for (const TServerJson &played : position.at("table"))
            game.table.push_back({played.at(0).get<int>(), played.at(1).get<int>()});
        game.trumpCard = position.at("trump").get<int>();
        game.senderId = position.at("sender").get<int>();
        game.defenderId = position.at("defender").get<int>();
        game.defenderStartCount = position.at("defenderstart").get<int>();
        // Files written before the house rules and the evening's score have
        // neither: the game was the full one, and nobody had a score yet.
        game.firstExchange = position.value("first", false);
        // Without a rules object, the game keeps the rules a default TVantGameState starts with.
        if (const auto rules = position.find("rules"); rules != position.end()) {
            game.rules.deckSize = rules->at("deck").get<int>();
            game.rules.passing = rules->at("passing").get<bool>();
            const std::string throwIn = rules->at("throwin").get<std::string>();
            if (throwIn != "all" && throwIn != "neighbours")
                throw EStateError(QStringLiteral("it is damaged (who may add cards, \"%1\", is unknown)")
                                      .arg(QString::fromStdString(throwIn)));
            game.rules.throwIn = throwIn == "all" ? TThrowIn::All : TThrowIn::Neighbours;
            game.rules.firstLimit = rules->at("firstlimit").get<int>();
        }
        // The score part is optional as a whole; without it, the evening starts with no lines.
        if (const auto score = parts.find(ScorePart); score != parts.end()) {
            reading = ScorePart;
            for (const TServerJson &line : serverjson::Parse(score->second))
                game.scores.push_back({Text(line.at("name")), line.at("losses").get<int>(), line.at("games").get<int>()});
        }
    } catch (const EStateError &) {
        // An EStateError already says what is wrong, so it is not wrapped again as unreadable.
        throw;
    } catch (const std::exception &e) {
        // Anything else thrown while parsing becomes "unreadable" with the library's own message:
        // a syntax error, a member missing for at(), or a value of the wrong type.
        throw EStateError(QStringLiteral("it is damaged (the part \"%1\" is unreadable: %2)")
                              .arg(QLatin1String(reading), QString::fromUtf8(e.what())));
    }
    // Read outside the try, so a missing shuffle part is reported by the lookup's own message.
    game.random = part(ShufflePart);
    return state;
}
