/*
 * Keeps the client id, machine key and bot level that hold each seat, by player id, beside the
 * names and ids in the game engine. Register and SetClientId change holders through Hold, which
 * bumps the revision only on a real change, and Delete removes a player from the engine and from
 * both maps. FDroppedAt records when a seat's holder was first seen without an open channel;
 * ChannelsChanged and registration fill it, and SeatHeld compares it with the grace and with the
 * game's activity. The clock and the connection query are injected functions.
 */
#include "server/host/TPlayerRegistry.h"

#include "server/engine/TVantGame.h"

#include <algorithm>

TPlayerRegistry::TPlayerRegistry(TVantGame &game, ConnectedQuery isConnected, std::chrono::milliseconds seatGrace,
                                 TClock clock)
    : FGame(game), FIsConnected(std::move(isConnected)), FSeatGrace(seatGrace), FClock(std::move(clock))
{
}

bool TPlayerRegistry::IsConnected(int playerId) const
{
    const TSeatHolder *holder = Holder(playerId);
    // No holder means not connected; a bot is connected without the query being asked.
    return holder && (holder->IsBot() || FIsConnected(holder->ClientId));
}

void TPlayerRegistry::ChannelsChanged()
{
    for (auto it = FHolders.cbegin(); it != FHolders.cend(); ++it) {
        // A drop time is set only by the first call that finds the holder gone, so later calls do
        // not restart the grace; a reconnection clears it.
        if (IsConnected(it.key()))
            FDroppedAt.remove(it.key());
        else if (!FDroppedAt.contains(it.key()))
            FDroppedAt.insert(it.key(), FClock());
    }
}

bool TPlayerRegistry::SeatHeld(int playerId) const
{
    if (IsConnected(playerId))
        return true;
    const auto dropped = FDroppedAt.constFind(playerId);
    // With no drop time recorded, or once the player's game is no longer active, a disconnected
    // seat is free at once.
    if (dropped == FDroppedAt.cend() || !FGame.IsActive(playerId))
        return false;
    // The comparison is strict: with a 10 minute grace, a seat dropped 9 minutes ago is held and
    // one dropped exactly 10 minutes ago is free.
    return FClock() - *dropped < FSeatGrace;
}

bool TPlayerRegistry::HoldsSeat(const QString &addressKey) const
{
    return std::any_of(FHolders.cbegin(), FHolders.cend(),
                       [&addressKey](const TSeatHolder &holder) { return holder.AddressKey == addressKey; });
}

bool TPlayerRegistry::IsSeatHolderClient(const QString &clientId) const
{
    return !clientId.isEmpty()
        && std::any_of(FHolders.cbegin(), FHolders.cend(),
                       [&clientId](const TSeatHolder &holder) { return holder.ClientId == clientId; });
}

void TPlayerRegistry::CheckName(const QString &trimmed)
{
    if (trimmed.isEmpty())
        throw ERegistryError(QStringLiteral("A player name is required"));
    // Length is counted in code points, so a character outside the basic plane counts once, not as
    // two UTF-16 units.
    if (trimmed.toUcs4().size() > MaxNameLength)
        throw ERegistryError(QStringLiteral("A player name has at most %1 characters").arg(MaxNameLength));
    // The client finds its own member by a dotted path, so a full stop would
    // hide the player from itself.
    if (trimmed.contains(QLatin1Char('.')))
        throw ERegistryError(QStringLiteral("A player name cannot hold a full stop"));
    const auto holds = [&trimmed](QChar::Category category) {
        return std::any_of(trimmed.cbegin(), trimmed.cend(), [category](QChar c) { return c.category() == category; });
    };
    if (holds(QChar::Other_Control))
        throw ERegistryError(QStringLiteral("A player name cannot hold control characters"));
    // Invisible and direction-changing characters would let "Ann" and "Ann"
    // with a zero-width space, or a name written backwards, pose as another.
    if (holds(QChar::Other_Format))
        throw ERegistryError(QStringLiteral("A player name cannot hold invisible or direction-changing characters"));
}

std::optional<int> TPlayerRegistry::FindPlayer(const QString &name) const
{
    return FGame.FindPlayer(TVantGame::TrimName(name));
}

int TPlayerRegistry::FindOrRefuse(const QString &name) const
{
    const std::optional<int> id = FindPlayer(name);
    if (!id)
        throw ERegistryError(QStringLiteral("No player is named %1").arg(TVantGame::TrimName(name)));
    return *id;
}

const TSeatHolder *TPlayerRegistry::Holder(int playerId) const
{
    const auto it = FHolders.constFind(playerId);
    return it == FHolders.cend() ? nullptr : &*it;
}

int TPlayerRegistry::Register(const QString &name, const QString &clientId, const QString &addressKey,
                              const QString &botLevel)
{
    const QString trimmed = TVantGame::TrimName(name);
    CheckName(trimmed);
    if (const std::optional<int> id = FindPlayer(trimmed)) {
        const TSeatHolder &holder = FHolders[*id];
        // An empty client id never matches, so two clients without ids are not taken for the same
        // one.
        const bool sameClient = !clientId.isEmpty() && clientId == holder.ClientId;
        // A reconnection is refused only when all three hold: another client, another machine, and
        // a seat still held.
        if (!sameClient && holder.AddressKey != addressKey && SeatHeld(*id))
            throw ERegistryError(QStringLiteral("The name %1 is in use on another machine")
                                     .arg(FGame.PlayerName(*id)));
        // The existing bot level is kept; the botLevel argument applies only to a new player.
        Hold(*id, {clientId, addressKey, holder.BotLevel});
        StartGraceUnlessConnected(*id);
        return *id;
    }
    if (static_cast<int>(FGame.Players().size()) >= MaxPlayers)
        throw ERegistryError(QStringLiteral("The table is full (%1 players)").arg(MaxPlayers));
    const int id = FGame.AddPlayer(trimmed);
    // An id of 0 from the engine is taken as the engine refusing the name.
    if (id == 0)
        throw ERegistryError(QStringLiteral("The name %1 cannot be registered").arg(trimmed));
    Hold(id, {clientId, addressKey, botLevel});
    StartGraceUnlessConnected(id);
    return id;
}

// A registration is its machine coming back: the seat is held from now on,
// as if its channel had just dropped, until the channel opens.
void TPlayerRegistry::StartGraceUnlessConnected(int playerId)
{
    if (IsConnected(playerId))
        FDroppedAt.remove(playerId);
    else
        FDroppedAt.insert(playerId, FClock());
}

void TPlayerRegistry::Delete(const QString &name)
{
    const int id = FindOrRefuse(name);
    // The revision grows unconditionally here, because a player left even if the holder map held
    // no entry for it.
    FGame.RemovePlayer(id);
    FHolders.remove(id);
    FDroppedAt.remove(id);
    ++FRevision;
}

void TPlayerRegistry::SetClientId(const QString &name, const QString &clientId, const QString &addressKey)
{
    const int id = FindOrRefuse(name);
    const TSeatHolder &holder = FHolders[id];
    if (holder.AddressKey != addressKey)
        throw ERegistryError(QStringLiteral("Not your seat"));
    Hold(id, {clientId, addressKey, holder.BotLevel});
}

void TPlayerRegistry::Hold(int playerId, const TSeatHolder &holder)
{
    // For a new id operator[] creates a default holder, so any non-default holder counts as a
    // change.
    TSeatHolder &held = FHolders[playerId];
    if (held == holder)
        return;
    held = holder;
    ++FRevision;
}

TServerJson TPlayerRegistry::PlayersDocument() const
{
    TServerJson document = TServerJson::object();
    for (const auto &player : FGame.Players()) {
        TServerJson entry = TServerJson::object();
        entry["name"] = player.name.toStdString();
        entry["id"] = player.id;
        // The score is looked up by name, not by id.
        const TScoreLine score = FGame.Score(player.name);
        entry["losses"] = score.losses;
        entry["games"] = score.games;
        document["player" + std::to_string(player.id)] = std::move(entry);
    }
    return document;
}
