/*
 * Stands in for REST clients of a server under test. A seeded mirror game tracks what the server
 * should hold. Each Next call gives the request path, the expected JSON answer and the change to
 * apply to the mirror. The steps come in a fixed order: register each name in turn, then give
 * every registered player an easy computer player and deal if no game runs. Otherwise the first
 * player with a move makes it.
 */
#include "tests/common/RestPlayers.h"

#include <stdexcept>

namespace {

const QByteArray Base = "/datasnap/rest/TServerMethods1/";

QByteArray Number(int value)
{
    return QByteArray::number(value);
}

} // namespace

TRestPlayers::TRestPlayers(std::uint32_t seed, QStringList names, const TRules &rules)
    : FMirror(seed), FNames(std::move(names))
{
    // The rules go to the mirror as the ones for its next deal.
    FMirror.SetNextRules(rules);
}

TRestChange TRestPlayers::Next()
{
    const auto registered = static_cast<qsizetype>(FMirror.Players().size());
    // One name registers per call, in list order; the answer carries the new player's number, one
    // more than those registered before.
    if (registered < FNames.size()) {
        const QString name = FNames.at(registered);
        return {Base + "RegisterPlayer/" + name.toUtf8() + "/" + name.toUtf8() + "-client/",
                R"({"result":[")" + Number(static_cast<int>(registered) + 1) + R"("]})",
                [name](TVantGame &game) { game.AddPlayer(name); }};
    }
    // The mirror may have been set to another position (after a restart):
    // every registered player gets its computer player here.
    while (FPlayers.size() < FMirror.Players().size())
        FPlayers.emplace_back(FMirror.Players()[FPlayers.size()].id, MakeBot(TBotLevel::Easy, FPlayers.size() + 1));
    // A deal comes only after every name is registered.
    if (!FMirror.IsRunning())
        return {Base + "Deal/", R"({"result":[true]})", [](TVantGame &game) { game.Deal(); }};
    // Players are tried in registration order, and the first one whose computer player returns a
    // move makes it; a player with no move is skipped.
    for (auto &[id, player] : FPlayers) {
        const std::optional<TGameMove> move = player->Choose(FMirror.SeatView(id));
        if (!move)
            continue;
        // The id and the move are copied into the change, so it stays valid after this loop's
        // variables are gone.
        const auto apply = [id = id, move = *move](TVantGame &game) { game.Make(id, move); };
        switch (move->kind) {
        case TGameMove::Kind::Play:
            return {Base + "PlayCard/" + Number(id) + "/" + Number(move->card) + "/", R"({"result":[""]})", apply};
        case TGameMove::Kind::Kill:
            return {Base + "KillCard/" + Number(id) + "/" + Number(move->card) + "/" + Number(move->target) + "/",
                    R"({"result":[""]})", apply};
        case TGameMove::Kind::EndTurn:
            return {Base + "EndTurn/" + Number(id) + "/", R"({"result":[true]})", apply};
        }
    }
    // A running game in which no computer player returns a move ends with an exception.
    throw std::logic_error("nobody can move in a running game");
}
