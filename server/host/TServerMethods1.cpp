/*
 * Implements each REST method of the server class on the game and the registry, and lists them
 * with their parameter specs for the REST face in Methods. Permission checks run before the game
 * is touched. RequireTable throws EMethodError, which the face answers as an error. SeatRefusal
 * gives a reason string, which the move methods return as their answer instead. Registry changes
 * emit PlayersChanged; StateChange only emits StateChangeRequested. The handlers in Methods
 * capture this, so the list must not outlive the object.
 */
#include "server/host/TServerMethods1.h"

#include "server/engine/TVantGame.h"
#include "server/host/TPlayerRegistry.h"

TServerMethods1::TServerMethods1(TVantGame &game, TPlayerRegistry &registry, TMachineKeys machines,
                                 QObject *parent)
    : QObject(parent), FGame(game), FRegistry(registry), FMachines(machines)
{
}

void TServerMethods1::RequireTable(const TCallContext &caller, const char *toDoWhat) const
{
    // The server's own machine and any machine holding a seat count as at the table.
    if (!FMachines.IsServerMachine(caller.AddressKey) && !FRegistry.HoldsSeat(caller.AddressKey))
        throw EMethodError(QStringLiteral("Only players at the table can %1").arg(QLatin1String(toDoWhat)));
}

TServerJson TServerMethods1::Players() const
{
    return FRegistry.PlayersDocument();
}

TServerJson TServerMethods1::RegisterPlayer(const QString &name, const QString &clientId,
                                           const TCallContext &caller)
{
    // Anyone may register, with no table check, and the new id is answered as a JSON string rather
    // than a number.
    const int id = FRegistry.Register(name, clientId, caller.AddressKey);
    emit PlayersChanged();
    return std::to_string(id);
}

TServerJson TServerMethods1::DeletePlayer(const QString &name, const TCallContext &caller)
{
    // The table check comes first, so a caller off the table is refused before any lookup.
    RequireTable(caller, "remove players");
    // Another's seat goes only once nobody holds it: a dropped player's seat
    // waits for its player as long as a registration would.
    if (const std::optional<int> id = FRegistry.FindPlayer(name)) {
        const TSeatHolder *holder = FRegistry.Holder(*id);
        const QString player = FGame.PlayerName(*id);
        // Only a human seat held from another machine is guarded. Computer players, seats without
        // a holder, the caller's own seat and unknown names all go straight to Delete.
        if (holder && !holder->IsBot() && holder->AddressKey != caller.AddressKey) {
            if (FRegistry.IsConnected(*id))
                throw EMethodError(QStringLiteral("%1 is connected: only %1 can leave the table").arg(player));
            if (FRegistry.SeatHeld(*id))
                throw EMethodError(QStringLiteral("%1 may come back: the seat is kept until the game ends or %1 has "
                                                  "been away for %2 seconds")
                                       .arg(player)
                                       .arg(std::chrono::duration_cast<std::chrono::seconds>(FRegistry.SeatGrace())
                                                .count()));
        }
    }
    FRegistry.Delete(name);
    emit PlayersChanged();
    return true;
}

QString TServerMethods1::SeatRefusal(int playerId, const TCallContext &caller) const
{
    const TSeatHolder *holder = FRegistry.Holder(playerId);
    if (!holder)
        return QStringLiteral("Unknown player %1").arg(playerId);
    // A seat belongs to the machine's address key, not to whoever knows the player's name or id.
    if (holder->AddressKey != caller.AddressKey)
        return QStringLiteral("Not your seat");
    return {};
}

TServerJson TServerMethods1::KillCard(int playerId, int card, int target, const TCallContext &caller)
{
    QString reason = SeatRefusal(playerId, caller);
    // The answer is the seat refusal or, when that is empty, the reason string the game returns,
    // sent as a JSON string.
    if (reason.isEmpty())
        reason = FGame.KillCard(playerId, card, target);
    return reason.toStdString();
}

TServerJson TServerMethods1::PlayCard(int playerId, int card, const TCallContext &caller)
{
    QString reason = SeatRefusal(playerId, caller);
    if (reason.isEmpty())
        reason = FGame.PlayCard(playerId, card);
    return reason.toStdString();
}

TServerJson TServerMethods1::EndTurn(int playerId, const TCallContext &caller)
{
    const QString refusal = SeatRefusal(playerId, caller);
    if (!refusal.isEmpty())
        return refusal.toStdString();
    // Unlike KillCard and PlayCard, a successful end of turn answers true, and only a refusal
    // answers a string.
    const TEndTurnResult result = FGame.EndTurn(playerId);
    if (result)
        return true;
    return result.reason.toStdString();
}

TServerJson TServerMethods1::NewGame(const TCallContext &caller)
{
    RequireTable(caller, "start a new game");
    FGame.NewGame();
    return true;
}

TServerJson TServerMethods1::PlayerUpdate(const QString &name, const TCallContext &caller) const
{
    const std::optional<int> id = FRegistry.FindPlayer(name);
    // The registry lookup uses the name as given, while the game's document gets the trimmed name.
    if (id && SeatRefusal(*id, caller).isEmpty())
        return FGame.Document(TVantGame::TrimName(name));
    // No registered name can be empty, so this is the onlooker's view.
    return FGame.Document(QString());
}

TServerJson TServerMethods1::PlayerSetClientID(const QString &name, const QString &clientId,
                                              const TCallContext &caller)
{
    // There is no seat check here; the registry receives the caller's key along with the name and
    // client id.
    FRegistry.SetClientId(name, clientId, caller.AddressKey);
    emit PlayersChanged();
    return true;
}

TServerJson TServerMethods1::Deal(const TCallContext &caller)
{
    RequireTable(caller, "deal");
    const QString reason = FGame.Deal();
    // A refused deal is reported as a failure, never as done.
    if (!reason.isEmpty())
        throw EMethodError(reason);
    return true;
}

void TServerMethods1::StateChange(const TCallContext &caller)
{
    RequireTable(caller, "ask everyone to redraw");
    emit StateChangeRequested();
}

std::vector<TServerMethod> TServerMethods1::Methods()
{
    const TParamSpec name{QStringLiteral("AName"), TParamKind::Text};
    const TParamSpec clientId{QStringLiteral("AClientID"), TParamKind::Text};
    const TParamSpec playerId{QStringLiteral("APlayerID"), TParamKind::Integer};
    const TParamSpec card{QStringLiteral("ACard"), TParamKind::Integer};
    const TParamSpec target{QStringLiteral("ATarget"), TParamKind::Integer};
    using A = TMethodArgs;
    using C = TCallContext;
    // Each spec list gives the count and the kinds HandleMethod checks, and the indices passed to
    // Text and Integer follow that order; for example, KillCard reads APlayerID, ACard and ATarget
    // as Integer(0), (1) and (2).
    return {
        {QStringLiteral("Players"), {}, [this](const A &, const C &) { return Players(); }},
        {QStringLiteral("RegisterPlayer"), {name, clientId},
         [this](const A &a, const C &c) { return RegisterPlayer(a.Text(0), a.Text(1), c); }},
        {QStringLiteral("DeletePlayer"), {name}, [this](const A &a, const C &c) { return DeletePlayer(a.Text(0), c); }},
        {QStringLiteral("KillCard"), {playerId, card, target},
         [this](const A &a, const C &c) { return KillCard(a.Integer(0), a.Integer(1), a.Integer(2), c); }},
        {QStringLiteral("PlayCard"), {playerId, card},
         [this](const A &a, const C &c) { return PlayCard(a.Integer(0), a.Integer(1), c); }},
        {QStringLiteral("EndTurn"), {playerId}, [this](const A &a, const C &c) { return EndTurn(a.Integer(0), c); }},
        {QStringLiteral("NewGame"), {}, [this](const A &, const C &c) { return NewGame(c); }},
        {QStringLiteral("PlayerUpdate"), {name},
         [this](const A &a, const C &c) { return PlayerUpdate(a.Text(0), c); }},
        {QStringLiteral("PlayerSetClientID"), {name, clientId},
         [this](const A &a, const C &c) { return PlayerSetClientID(a.Text(0), a.Text(1), c); }},
        {QStringLiteral("Deal"), {}, [this](const A &, const C &c) { return Deal(c); }},
        {QStringLiteral("StateChange"), {},
         [this](const A &, const C &c) -> std::optional<TServerJson> {
             // Returning nothing makes the REST reply {"result":[]}.
             StateChange(c);
             return std::nullopt;
         }},
    };
}
