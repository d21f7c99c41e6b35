// The methods of the server class, on the rules engine and the player
// registry: what each REST method does, who may do it, and what it answers.
// Moves and private views are tied to the machine that holds the seat; the
// calls that change the whole table (Deal, NewGame, StateChange) are taken
// from the table only (a machine holding a seat, or the server's own), and a
// player is removed only by its own machine, or as a computer player or a
// player whose push channels are down, by someone at the table.
#pragma once

#include "server/host/TAddressKey.h"
#include "server/host/TServerJson.h"
#include "server/host/TServerMethod.h"

#include <QObject>
#include <QString>
#include <vector>

class TPlayerRegistry;
class TVantGame;

class TServerMethods1 : public QObject
{
    Q_OBJECT
public:
    TServerMethods1(TVantGame &game, TPlayerRegistry &registry, TMachineKeys machines = {},
                    QObject *parent = nullptr);

    TServerJson Players() const;
    TServerJson RegisterPlayer(const QString &name, const QString &clientId, const TCallContext &caller);
    TServerJson DeletePlayer(const QString &name, const TCallContext &caller);
    TServerJson KillCard(int playerId, int card, int target, const TCallContext &caller);
    TServerJson PlayCard(int playerId, int card, const TCallContext &caller);
    TServerJson EndTurn(int playerId, const TCallContext &caller);
    TServerJson NewGame(const TCallContext &caller);
    // The asker's private members (id, mode, cards) only go to the address
    // that holds the seat; anyone else gets the view of an onlooker.
    TServerJson PlayerUpdate(const QString &name, const TCallContext &caller) const;
    TServerJson PlayerSetClientID(const QString &name, const QString &clientId, const TCallContext &caller);
    TServerJson Deal(const TCallContext &caller);
    void StateChange(const TCallContext &caller);

    // The method list of the REST face, in declaration order.
    std::vector<TServerMethod> Methods();

signals:
    // The registered players or their seat holders changed.
    void PlayersChanged();
    // Someone asked everyone to fetch the state again.
    void StateChangeRequested();

private:
    // The reason a move by that player from that caller is refused; empty when
    // the caller holds the seat.
    QString SeatRefusal(int playerId, const TCallContext &caller) const;
    // Throws the refusal, in words for the player, unless the caller is at the table.
    void RequireTable(const TCallContext &caller, const char *toDoWhat) const;

    TVantGame &FGame;
    TPlayerRegistry &FRegistry;
    TMachineKeys FMachines;
};
