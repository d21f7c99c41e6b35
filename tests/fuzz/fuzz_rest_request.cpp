// Requests to the server's REST face, without sockets: each line of the input
// is one request path, as raw as it comes off the wire, to a fresh game.
// A line may start with flags: "@" asks from another machine, "!" asks for
// the cached twin (Accept: application/rest), "#" uses the verb POST.
// Properties: every reply has a status of the contract and a body in pure
// ASCII; a JSON body parses, holding "result" on success and a text "error"
// on failure; and after every request the 52 cards of a game are each in
// exactly one place.
#include "tests/fuzz/FuzzTarget.h"

#include "server/engine/TVantGame.h"
#include "server/host/TPlayerRegistry.h"
#include "server/host/TRestFace.h"
#include "server/host/TServerMethods1.h"
#include "tests/engine/EngineCards.h"

#include <algorithm>
#include <set>

namespace {

using vantfuzz::Check;

constexpr int MaxRequests = 64;

void CheckReply(const TRestReply &AReply)
{
    Check(std::set<int>{200, 404, 414, 500, 501}.count(AReply.Status) == 1,
          "status " + std::to_string(AReply.Status) + " is not one the face gives");
    Check(std::all_of(AReply.Body.begin(), AReply.Body.end(), [](char c) { return c >= 32 && c <= 126; }),
          "the body is pure ASCII: " + AReply.Body.left(200).toStdString());
    if (AReply.ContentType != "application/json")
        return;
    TServerJson body;
    try {
        body = serverjson::Parse(AReply.Body.toStdString());
    } catch (const EServerJsonError &e) {
        Check(false, std::string("the body is JSON: ") + e.what());
    }
    if (AReply.Status == 200)
        Check(body.is_object() && body.contains("result"), "a success holds a result");
    else
        Check(body.is_object() && body.contains("error") && body["error"].is_string(), "a failure holds an error text");
}

struct TRestRequestHarness
{
    void operator()(std::string_view AInput)
    {
        TVantGame game(7);
        TPlayerRegistry registry(game, [](const QString &) { return false; });
        TServerMethods1 methods(game, registry);
        TRestFace face(methods.Methods(), {});
        const QList<QByteArray> lines =
            QByteArray(AInput.data(), static_cast<qsizetype>(AInput.size())).split('\n').mid(0, MaxRequests);
        for (QByteArray line : lines) {
            QByteArray verb = "GET";
            QByteArray accept = "application/json";
            QString address = QStringLiteral("here");
            for (; !line.isEmpty() && QByteArrayView("@!#").contains(line.front()); line.remove(0, 1)) {
                if (line.front() == '@')
                    address = QStringLiteral("there");
                else if (line.front() == '!')
                    accept = "application/rest";
                else
                    verb = "POST";
            }
            CheckReply(face.Handle(verb, line, accept, {address}));
            Check(!game.HasGame() || EveryCardOnce(game), "every card of the game is in one place");
            Check(game.Players().size() <= static_cast<std::size_t>(TPlayerRegistry::MaxPlayers),
                  "no more players than the registry takes");
        }
    }
};

} // namespace

VANT_FUZZ_TARGET(rest_request, TRestRequestHarness)
