// Drives the computer players: after every change of the game, and while one
// of them still has something to do, a single-shot timer lets them move after
// the configured delay, one move per tick, through the engine's own calls.
// Each move is handed to a keeper (the server's state file) before anything
// else happens; a move that cannot be kept is undone there, and the bots try
// again a little later.
#pragma once

#include "server/engine/TComputerPlayer.h"

#include <QObject>
#include <functional>
#include <vector>

class QTimer;
class TVantGame;

class TBotDriver : public QObject
{
    Q_OBJECT
public:
    // Keeps an accepted move; false when it could not be kept (and was undone).
    using TKeeper = std::function<bool()>;
    // How long the bots wait before they try again after a move was not kept.
    static constexpr int RetryMs = 1000;

    TBotDriver(TVantGame &game, int delayMs, TKeeper keep, QObject *parent = nullptr);

    void AddBot(int playerId, std::uint64_t seed);
    // Called after every change of the game.
    void Schedule();

private:
    void Tick();

    TVantGame &FGame;
    int FDelayMs;
    TKeeper FKeep;
    QTimer *FTimer;
    std::vector<TComputerPlayer> FBots;
};
