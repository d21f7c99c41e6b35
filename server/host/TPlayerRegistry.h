// The network side of the registered players: which client id and which
// address holds each seat, and the rules of registering, reconnecting and
// removing. Names and ids live in the rules engine; this registry checks
// names before they reach it and keeps the seat holders beside it. No
// sockets: addresses are keys (TAddressKey.h), and the push hub answers
// whether a client's channels are open, so every rule is testable directly.
#pragma once

#include "server/host/TServerJson.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

class TVantGame;

// A refused registry request; the message is the reason shown to the caller.
class ERegistryError : public std::runtime_error
{
public:
    explicit ERegistryError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

struct TSeatHolder
{
    QString ClientId;
    QString AddressKey;
    QString BotLevel; // a computer player's level ("easy", "normal", "hard"); empty for people
    bool operator==(const TSeatHolder &) const = default;

    // Computer players count as always connected.
    bool IsBot() const { return !BotLevel.isEmpty(); }
};

class TPlayerRegistry
{
public:
    static constexpr int MaxPlayers = 12;
    static constexpr int MaxNameLength = 32;

    // True while at least one push channel of that client id is open.
    using ConnectedQuery = std::function<bool(const QString &clientId)>;
    using TClock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds DefaultSeatGrace = std::chrono::minutes(10);

    TPlayerRegistry(TVantGame &game, ConnectedQuery isConnected,
                    std::chrono::milliseconds seatGrace = DefaultSeatGrace,
                    TClock clock = &std::chrono::steady_clock::now);

    // Registers a new name, or reconnects a known one (same id): with the
    // seat's client id, or from the machine that holds the seat, or once the
    // seat is no longer held (SeatHeld). A computer player is registered
    // with its level. Returns the player's id; throws ERegistryError on
    // refusal.
    int Register(const QString &name, const QString &clientId, const QString &addressKey,
                 const QString &botLevel = QString());
    // Notes whose channels are up: a seat whose last channel closed since
    // starts its grace now. Called whenever push connections open or close,
    // and once at start.
    void ChannelsChanged();
    // True while a seat is its holder's: a computer player's always; a
    // person's while a push channel of theirs is open and, after the last
    // closed, until their game ends or the grace has passed.
    bool SeatHeld(int playerId) const;
    bool IsConnected(int playerId) const;
    std::chrono::milliseconds SeatGrace() const { return FSeatGrace; }
    // True when some seat's holder is that machine, or that client id.
    bool HoldsSeat(const QString &addressKey) const;
    bool IsSeatHolderClient(const QString &clientId) const;
    // Throws ERegistryError for an unknown name.
    void Delete(const QString &name);
    // Only the address that holds the seat may change its client id: the client
    // id decides whether the seat counts as connected.
    void SetClientId(const QString &name, const QString &clientId, const QString &addressKey);

    std::optional<int> FindPlayer(const QString &name) const;
    // Nothing for an unknown id.
    const TSeatHolder *Holder(int playerId) const;
    // {"player<id>":{"name":...,"id":...,"losses":...,"games":...},...} in
    // seat order, with each one's score of the evening.
    TServerJson PlayersDocument() const;

    // Every seat holder by player id, to keep them; putting them back counts
    // no change.
    const QHash<int, TSeatHolder> &Holders() const { return FHolders; }
    void RestoreHolders(QHash<int, TSeatHolder> holders) { FHolders = std::move(holders); }
    // Grows with every change of a seat holder (the engine counts the rest).
    std::uint64_t Revision() const { return FRevision; }

private:
    static void CheckName(const QString &trimmed);
    int FindOrRefuse(const QString &name) const;

    // Sets a holder, counting a change only when it differs.
    void Hold(int playerId, const TSeatHolder &holder);
    void StartGraceUnlessConnected(int playerId);

    TVantGame &FGame;
    ConnectedQuery FIsConnected;
    std::chrono::milliseconds FSeatGrace;
    TClock FClock;
    QHash<int, TSeatHolder> FHolders;
    // When the last channel of a seat's holder closed, while none is open.
    QHash<int, std::chrono::steady_clock::time_point> FDroppedAt;
    std::uint64_t FRevision = 0;
};
