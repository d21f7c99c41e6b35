// The server's state as the parts its state store keeps: "players" (the
// registered players in seat order with who holds each seat, and the next
// id), "game" (the position, its rules and the change counter), "shuffle"
// (the generator of the deals, which changes only when a game is dealt) and
// "score" (the evening's games lost and played, which change only when a
// game ends).
#pragma once

#include "server/engine/TVantGame.h"
#include "server/host/TPlayerRegistry.h"
#include "server/host/TStateStore.h"

#include <QHash>

struct TServerState
{
    TVantGameState Game;
    QHash<int, TSeatHolder> Holders;
};

TStateParts EncodeState(const TServerState &state);
// Throws EStateError with what is missing or unreadable; the caller names the
// file. Whether the game itself can be is for the engine to say.
TServerState DecodeState(const TStateParts &parts);
