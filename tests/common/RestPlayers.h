// Computer players that play on a real server through REST, the way clients
// do. A mirror of the server's game (same seed, same calls in the same order)
// shows them the position; each change they make is one REST path with the
// reply the server gives when it accepts it, and is applied to the mirror
// once the server has.
#pragma once

#include "server/bots/TBotPlayer.h"
#include "server/engine/TVantGame.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct TRestChange
{
    QByteArray Path;  // /datasnap/rest/TServerMethods1/...
    QByteArray Reply; // the body when accepted
    std::function<void(TVantGame &)> Apply;
};

class TRestPlayers
{
public:
    // The server runs with --seed `seed` (and the house rules given) and
    // nobody else registers.
    TRestPlayers(std::uint32_t seed, QStringList names, const TRules &rules = {});

    // The next change: register the next name, deal when no game runs (the
    // first time, or once a game is over), otherwise the next player's move.
    TRestChange Next();
    // The position the players see; a test may set it to another one.
    TVantGame &Mirror() { return FMirror; }
    const QStringList &Names() const { return FNames; }

private:
    TVantGame FMirror;
    QStringList FNames;
    // The easy computer player of each registered player, by id.
    std::vector<std::pair<int, std::unique_ptr<TBotPlayer>>> FPlayers;
};
