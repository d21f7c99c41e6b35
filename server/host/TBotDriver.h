// Drives the computer players. After every change of the game, once the
// configured delay has passed, it asks them in seat order what they would do;
// a player thinks on a worker thread, from a copy of its seat's view, so that
// the server answers everyone else meanwhile. Its move is made on the event
// loop, through the engine's own calls, and only if the game is still where
// it was when the view was taken; otherwise it is asked again. A defender
// whose cards are all beaten waits a few delays before it ends the exchange,
// so that people can still add. Each move is handed to a keeper (the
// server's state file) before anything else happens; a move that cannot be
// kept is undone there, and the players try again a little later.
#pragma once

#include "server/bots/TBotPlayer.h"
#include "server/host/TEventLog.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class TVantGame;

class TBotDriver : public QObject
{
    Q_OBJECT
public:
    // Keeps an accepted move; false when it could not be kept (and was undone).
    using TKeeper = std::function<bool()>;
    // How long the players wait before they try again after a move was not kept.
    static constexpr int RetryMs = 1000;

    TBotDriver(TVantGame &game, int delayMs, TThinkBudget budget, TKeeper keep, TEventLog log,
               QObject *parent = nullptr);
    // Stops a choice being thought about and waits for its thread.
    ~TBotDriver() override;

    void AddBot(int playerId, TBotLevel level, std::uint64_t seed);
    // Called after every change of the game.
    void Schedule();
    // True while a computer player thinks on the worker thread.
    bool Thinking() const { return FThinking != nullptr; }

private:
    struct TSeatedBot
    {
        int id = 0;
        std::unique_ptr<TBotPlayer> bot;
        bool asked = false;
        std::uint64_t askedAt = 0; // the revision it last answered for
        std::optional<TGameMove> answer;
    };

    void Tick();
    void Think(TSeatedBot &seated, const TSeatView &view);
    void Thought(int playerId, std::uint64_t revision, std::optional<TGameMove> move);
    // Makes the answer; false when it must wait (an end of turn not yet due).
    bool Move(TSeatedBot &seated);
    QString NameOf(int playerId) const;

    TVantGame &FGame;
    int FDelayMs;
    TThinkBudget FBudget;
    TKeeper FKeep;
    TEventLog FLog;
    QTimer *FTimer;
    std::vector<std::unique_ptr<TSeatedBot>> FBots;
    QThreadPool FWorker;
    TBotPlayer *FThinking = nullptr;
    // The position in which everything was first seen beaten, and since when.
    std::uint64_t FBeatenAt = 0;
    QElapsedTimer FBeatenSince;
};
