/*
 * Builds and runs the game server. The constructor wires the rules engine, the registry, the push
 * hub, the method table, the REST face and the bot driver to one another. Start then opens the
 * state file, applies the command line's rules, seats the computer players, writes the state once,
 * and binds the REST, push and discovery ports in that order, stopping at the first failure. Kept
 * wraps every REST method so that what it changed is committed through Keep before the reply, and
 * a failed commit turns the reply into NotSavedText. Changes start zero-interval single-shot
 * timers, so the many changes made in one event go out as one VantUpdate or VantComm broadcast.
 */
#include "server/host/TVantServer.h"

#include "server/host/TAddressKey.h"
#include "server/host/TBotDriver.h"
#include "server/host/TDiscoveryResponder.h"
#include "server/host/TDurableState.h"
#include "server/host/TPushHub.h"
#include "server/host/TRestFace.h"
#include "server/host/TServerMethods1.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QTimer>
#include <algorithm>

namespace {

// Uses the seed from the options, or else the clock in milliseconds. With no seed set, each call
// reads the clock anew, so the engine's seed and the bots' seed come from separate reads.
std::uint64_t SeedOf(const TServerOptions &options)
{
    return options.Seed ? *options.Seed : static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
}

// A zero-interval single-shot timer: changes made in one call (or one event)
// become one push.
QTimer *CoalescingTimer(QObject *parent)
{
    // Parented to the server, so the timer is destroyed with it. Restarting it while it is pending
    // still gives one timeout.
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(0);
    return timer;
}

} // namespace

// Members are built in the header's declaration order. FHub therefore exists before FRegistry's
// lambda can call it, and FRegistry exists before the lambdas of FRest and FBots use it. FDurable
// stays null until Start, so Keep commits nothing before then.
TVantServer::TVantServer(const TServerOptions &options, TEventLog log, QObject *parent)
    : QObject(parent),
      FOptions(options),
      FLog(std::move(log)),
      FGame(SeedOf(options)),
      FHub(new TPushHub(FLog, {options.LoopbackMachines}, this)),
      FRegistry(FGame, [this](const QString &clientId) { return FHub->IsClientConnected(clientId); }, options.SeatGrace),
      FMethods(new TServerMethods1(FGame, FRegistry, {options.LoopbackMachines}, this)),
      FRest(new TRestFace(Kept(FMethods->Methods()), FLog, {options.LoopbackMachines},
                          [this](const QString &machine) { return FRegistry.HoldsSeat(machine); }, this)),
      FBots(new TBotDriver(FGame, options.BotDelayMs, options.Think, [this] { return Keep(); }, FLog, this)),
      FUpdateTimer(CoalescingTimer(this)),
      FPlayersTimer(CoalescingTimer(this))
{
    // Every engine change goes through GameChanged, which pushes an update and wakes the bots.
    FGame.SetChangeHandler([this] { GameChanged(); });
    connect(FUpdateTimer, &QTimer::timeout, this, &TVantServer::PushUpdate);
    connect(FPlayersTimer, &QTimer::timeout, this, &TVantServer::PushPlayers);
    // qOverload<> picks QTimer::start() with no arguments, so these signals only arm the
    // coalescing timers and never push directly.
    connect(FMethods, &TServerMethods1::PlayersChanged, FPlayersTimer, qOverload<>(&QTimer::start));
    connect(FMethods, &TServerMethods1::StateChangeRequested, FUpdateTimer, qOverload<>(&QTimer::start));
    // The hub asks the registry whether a connected client is the one holding a seat.
    FHub->SetSeatHolderQuery([this](const QString &clientId) { return FRegistry.IsSeatHolderClient(clientId); });
    // A seat whose channels drop starts its grace.
    connect(FHub, &TPushHub::ConnectionsChanged, this, [this] { FRegistry.ChannelsChanged(); });
}

// Clearing the handler keeps engine changes made during teardown from reaching the timers and the
// bot driver, which are already being destroyed.
TVantServer::~TVantServer()
{
    // The engine outlives the objects below only until this body ends; none
    // of them may hear of changes made while they are being destroyed.
    FGame.SetChangeHandler({});
}

bool TVantServer::Start(QString &error)
{
    // With the ":memory:" path no file is opened, FDurable stays null, and every later Keep
    // succeeds without writing.
    if (FOptions.StatePath != TServerOptions::MemoryState && !OpenState(error))
        return false;
    // Runs after OpenState, so the rules it compares against are the ones restored from the file.
    SetRules();
    if (FOptions.NewEvening)
        FGame.NewEvening();
    // Runs after the restore, so computer players kept in the file are counted before any are
    // added.
    SeatComputerPlayers();
    // Kept seats start their grace now: their players have the time to come back.
    FRegistry.ChannelsChanged();
    if (FDurable) {
        // A file that cannot be written is found now, not at the first move.
        try {
            FDurable->WriteAll();
        } catch (const EStateError &e) {
            error = QString::fromUtf8(e.what());
            return false;
        }
    }
    // The port actually bound is kept, and the discovery responder below advertises it. 0 means
    // failure.
    FHttpPort = FRest->Listen(QHostAddress::Any, FOptions.HttpPort);
    if (FHttpPort == 0) {
        error = QStringLiteral("Cannot listen on TCP port %1 (REST)").arg(FOptions.HttpPort);
        return false;
    }
    FPushPort = FHub->Listen(QHostAddress::Any, FOptions.PushPort);
    if (FPushPort == 0) {
        error = QStringLiteral("Cannot listen on TCP port %1 (push channels)").arg(FOptions.PushPort);
        return false;
    }
    FHub->SetPingInterval(PingIntervalMs);
    // Created only now, because it needs the bound REST port.
    FDiscovery = new TDiscoveryResponder(FHttpPort, FOptions.Host, FLog, this);
    FDiscoveryPort = FDiscovery->Listen(FOptions.DiscoveryPort);
    if (FDiscoveryPort == 0) {
        error = QStringLiteral("Cannot bind UDP port %1 (discovery)").arg(FOptions.DiscoveryPort);
        return false;
    }
    if (FLog)
        FLog(QStringLiteral("Vant server: REST %1, push %2, discovery %3, %4 computer players, state %5")
                 .arg(FHttpPort).arg(FPushPort).arg(FDiscoveryPort).arg(FOptions.Bots.size())
                 .arg(FOptions.StatePath));
    return true;
}

void TVantServer::SetRules()
{
    const TRules &wanted = FOptions.Rules;
    const TRules kept = FGame.Rules();
    FGame.SetNextRules(wanted);
    // No note is made when no game is in progress or the rules match. The wanted rules are still
    // set for the next deal.
    if (!FGame.HasGame() || kept == wanted)
        return;
    // The rules as phrases that differ one by one.
    const auto phrases = [](const TRules &rules) {
        return TVantGame::RulesText(rules).split(QStringLiteral(", "));
    };
    const QStringList was = phrases(kept);
    const QStringList will = phrases(wanted);
    QStringList differences;
    // Phrases are compared by position, up to the shorter list. For example, "a, b, c" against "a,
    // x, c" gives one difference: "b (the command line: x)".
    for (qsizetype i = 0; i < was.size() && i < will.size(); ++i)
        if (was[i] != will[i])
            differences << QStringLiteral("%1 (the command line: %2)").arg(was[i], will[i]);
    FStartNotes << QStringLiteral("The game kept in %1 is played with %2; it goes on so, and the next deal uses "
                                  "the command line's rules")
                       .arg(FOptions.StatePath, differences.join(QStringLiteral(", ")));
}

bool TVantServer::BotsThinking() const
{
    return FBots->Thinking();
}

bool TVantServer::OpenState(QString &error)
{
    const QString directory = QFileInfo(FOptions.StatePath).absolutePath();
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(directory)) {
        error = QStringLiteral("State file %1: its directory %2 cannot be created").arg(FOptions.StatePath, directory);
        return false;
    }
    try {
        FDurable = std::make_unique<TDurableState>(FGame, FRegistry,
                                                   std::make_unique<TStateStore>(FOptions.StatePath, FOptions.Sync));
        if (FDurable->Restore() && FLog)
            FLog(QStringLiteral("Restored from %1: %2 players, change %3")
                     .arg(FOptions.StatePath).arg(FGame.Players().size()).arg(FGame.Revision()));
    } catch (const EStateError &e) {
        // Dropped so that Durable() returns null and no half-built state stays behind.
        FDurable.reset();
        error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void TVantServer::SeatComputerPlayers()
{
    // Computer players kept in the state file are back already and play on
    // at their level; the command line only adds the ones missing.
    const auto isBot = [this](const TRegisteredPlayer &player) {
        const TSeatHolder *holder = FRegistry.Holder(player.id);
        return holder && holder->IsBot();
    };
    // Counts the players whose seat holder is a bot. If the file keeps one bot and the options ask
    // for three, only indices 1 and 2 are registered, as "… Robot 2" and "… Robot 3".
    const auto kept = static_cast<std::size_t>(std::count_if(FGame.Players().begin(), FGame.Players().end(), isBot));
    for (std::size_t i = kept; i < FOptions.Bots.size(); ++i) {
        const QString level = QString::fromLatin1(BotLevelName(FOptions.Bots[i]));
        // The level first: the frame's narrow label keeps the start of a name.
        const QString name = QStringLiteral("%1 Robot %2").arg(level.left(1).toUpper() + level.mid(1)).arg(i + 1);
        try {
            FRegistry.Register(name, QString(), ServerAddressKey(), level);
        } catch (const ERegistryError &e) {
            if (FLog)
                FLog(QStringLiteral("No computer player %1: %2").arg(name, QString::fromUtf8(e.what())));
        }
    }
    const std::uint64_t seed = SeedOf(FOptions);
    // Kept bots and new ones alike get a driver, each at the level stored with its seat. Adding
    // the player id to the seed gives each bot its own sequence.
    for (const TRegisteredPlayer &player : FGame.Players())
        if (isBot(player))
            FBots->AddBot(player.id, *ParseBotLevel(FRegistry.Holder(player.id)->BotLevel.toStdString()),
                          seed + static_cast<std::uint64_t>(player.id));
}

std::vector<TServerMethod> TVantServer::Kept(std::vector<TServerMethod> methods)
{
    for (TServerMethod &method : methods) {
        method.Handler = [this, handler = std::move(method.Handler)](const TMethodArgs &args,
                                                                     const TCallContext &caller) {
            // A refusal thrown halfway may still have changed something:
            // that is kept (or undone) too before the refusal is answered.
            std::optional<TServerJson> result;
            // The exception is held rather than let through, so Keep runs whether the handler
            // returned or threw.
            std::exception_ptr refusal;
            try {
                result = handler(args, caller);
            } catch (...) {
                refusal = std::current_exception();
            }
            // A failed commit replaces both the result and any refusal with NotSavedText.
            if (!Keep())
                throw EMethodError(NotSavedText);
            if (refusal)
                std::rethrow_exception(refusal);
            return result;
        };
    }
    return methods;
}

bool TVantServer::Keep()
{
    // No state file, so there is nothing to write, and the change stands.
    if (!FDurable)
        return true;
    try {
        FDurable->Commit();
        return true;
    } catch (const EStateError &e) {
        if (FLog)
            FLog(QStringLiteral("Change not saved and undone: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

void TVantServer::GameChanged()
{
    FUpdateTimer->start();
    FBots->Schedule();
}

void TVantServer::PushUpdate()
{
    // The update carries only the revision number.
    FHub->Broadcast(QStringLiteral("VantUpdate"),
                    TServerJson{{"event", "update"}, {"revision", FGame.Revision()}});
}

void TVantServer::PushPlayers()
{
    FHub->Broadcast(QStringLiteral("VantComm"), TServerJson{{"event", "players"}});
}
