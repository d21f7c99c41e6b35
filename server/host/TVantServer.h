// The whole game server on one event loop: the rules engine, the registry of
// players, the REST face, the discovery responder, the push hub and the
// computer players, wired so that every change of the game is pushed on
// "VantUpdate" and every change of the players on "VantComm". With a state
// file, every change is written there before it is answered or pushed, and
// the server starts from what the file keeps.
#pragma once

#include "server/engine/TVantGame.h"
#include "server/host/TEventLog.h"
#include "server/host/TPlayerRegistry.h"
#include "server/host/TServerMethod.h"
#include "server/host/TServerOptions.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTimer;
class TBotDriver;
class TDurableState;
class TDiscoveryResponder;
class TPushHub;
class TRestFace;
class TServerMethods1;

class TVantServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int PingIntervalMs = 20000;

    TVantServer(const TServerOptions &options, TEventLog log, QObject *parent = nullptr);
    ~TVantServer() override;

    // Opens the state file and puts back what it keeps, seats the computer
    // players and binds the three ports on every interface; false with a
    // message naming the file or the port that failed.
    bool Start(QString &error);
    // What Start has to tell whoever started the server even when all went
    // well (a kept game whose rules differ from the command line's).
    const QStringList &StartNotes() const { return FStartNotes; }

    quint16 HttpPort() const { return FHttpPort; }
    quint16 PushPort() const { return FPushPort; }
    quint16 DiscoveryPort() const { return FDiscoveryPort; }
    TVantGame &Game() { return FGame; }
    TPlayerRegistry &Registry() { return FRegistry; }
    TPushHub &Hub() { return *FHub; }
    // True while a computer player thinks about its move.
    bool BotsThinking() const;
    // The state file once started; none with the state path ":memory:".
    TDurableState *Durable() { return FDurable.get(); }

    // The reply to a change that could not be written to the state file.
    static inline const QString NotSavedText =
        QStringLiteral("The server could not save this change, so it did not make it");

private:
    bool OpenState(QString &error);
    // Sets the command line's rules for the next deal, noting how a kept game's differ.
    void SetRules();
    void SeatComputerPlayers();
    // The methods, each followed by writing what it changed to the state file.
    std::vector<TServerMethod> Kept(std::vector<TServerMethod> methods);
    // Writes what changed; false (with a log line) when it could not be kept.
    bool Keep();
    void GameChanged();
    void PushUpdate();
    void PushPlayers();

    TServerOptions FOptions;
    TEventLog FLog;
    TVantGame FGame;
    std::unique_ptr<TDurableState> FDurable;
    TPushHub *FHub;
    TPlayerRegistry FRegistry;
    TServerMethods1 *FMethods;
    TRestFace *FRest;
    TDiscoveryResponder *FDiscovery = nullptr;
    TBotDriver *FBots;
    QTimer *FUpdateTimer;
    QTimer *FPlayersTimer;
    quint16 FHttpPort = 0;
    quint16 FPushPort = 0;
    quint16 FDiscoveryPort = 0;
    QStringList FStartNotes;
};
