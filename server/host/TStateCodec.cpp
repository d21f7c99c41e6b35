#include "server/host/TStateCodec.h"

#include "server/host/TServerJson.h"

namespace {

constexpr const char *PlayersPart = "players";
constexpr const char *GamePart = "game";
constexpr const char *ShufflePart = "shuffle";

std::string Text(const QString &text)
{
    return text.toStdString();
}

QString Text(const TServerJson &value)
{
    return QString::fromStdString(value.get<std::string>());
}

TServerJson Cards(const std::vector<int> &cards)
{
    return TServerJson(cards);
}

} // namespace

TStateParts EncodeState(const TServerState &state)
{
    const TVantGameState &game = state.Game;
    TServerJson players = TServerJson::array();
    for (const TRegisteredPlayer &player : game.players) {
        const TSeatHolder holder = state.Holders.value(player.id);
        players.push_back({{"id", player.id}, {"name", Text(player.name)}, {"client", Text(holder.ClientId)},
                           {"address", Text(holder.AddressKey)}, {"bot", holder.Bot}});
    }
    TServerJson seats = TServerJson::array();
    for (const TSeatHand &seat : game.seats)
        seats.push_back({{"id", seat.id}, {"hand", Cards(seat.hand)}});
    TServerJson table = TServerJson::array();
    for (const TTableCard &played : game.table)
        table.push_back({played.card, played.killingCard});

    const TServerJson kept{{"nextid", game.nextId}, {"players", std::move(players)}};
    const TServerJson position{{"revision", game.revision}, {"dealt", game.dealt}, {"over", game.over},
                               {"loser", Text(game.loser)}, {"seats", std::move(seats)},
                               {"deck", Cards(game.deck)}, {"discard", Cards(game.discard)},
                               {"table", std::move(table)}, {"trump", game.trumpCard},
                               {"sender", game.senderId}, {"defender", game.defenderId},
                               {"defenderstart", game.defenderStartCount}};
    return {{PlayersPart, kept.dump()}, {GamePart, position.dump()}, {ShufflePart, game.random}};
}

TServerState DecodeState(const TStateParts &parts)
{
    const auto part = [&parts](const char *name) -> const std::string & {
        const auto found = parts.find(name);
        if (found == parts.end())
            throw EStateError(QStringLiteral("it is damaged (the part \"%1\" is missing)").arg(QLatin1String(name)));
        return found->second;
    };
    TServerState state;
    TVantGameState &game = state.Game;
    const char *reading = PlayersPart;
    try {
        const TServerJson kept = serverjson::Parse(part(PlayersPart));
        game.nextId = kept.at("nextid").get<int>();
        for (const TServerJson &player : kept.at("players")) {
            const int id = player.at("id").get<int>();
            game.players.push_back({id, Text(player.at("name"))});
            state.Holders.insert(id, {Text(player.at("client")), Text(player.at("address")),
                                      player.at("bot").get<bool>()});
        }
        reading = GamePart;
        const TServerJson position = serverjson::Parse(part(GamePart));
        game.revision = position.at("revision").get<std::uint64_t>();
        game.dealt = position.at("dealt").get<bool>();
        game.over = position.at("over").get<bool>();
        game.loser = Text(position.at("loser"));
        for (const TServerJson &seat : position.at("seats"))
            game.seats.push_back({seat.at("id").get<int>(), seat.at("hand").get<std::vector<int>>()});
        game.deck = position.at("deck").get<std::vector<int>>();
        game.discard = position.at("discard").get<std::vector<int>>();
        for (const TServerJson &played : position.at("table"))
            game.table.push_back({played.at(0).get<int>(), played.at(1).get<int>()});
        game.trumpCard = position.at("trump").get<int>();
        game.senderId = position.at("sender").get<int>();
        game.defenderId = position.at("defender").get<int>();
        game.defenderStartCount = position.at("defenderstart").get<int>();
    } catch (const EStateError &) {
        throw;
    } catch (const std::exception &e) {
        throw EStateError(QStringLiteral("it is damaged (the part \"%1\" is unreadable: %2)")
                              .arg(QLatin1String(reading), QString::fromUtf8(e.what())));
    }
    game.random = part(ShufflePart);
    return state;
}
