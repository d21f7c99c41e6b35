// One table update for a 6-player document with a 12-card hand and 12 cards
// in play: the whole update through the real proxy on loopback, the fetch
// alone through the same proxy (the drawing cost is the difference), and an
// update in which one card of the hand changes, with the widgets it creates.
#include "app/uVantRenderGame.h"
#include "cards/UnitCardHandLayout.h"
#include "net/ClientClassesUnitREST.h"
#include "net/TDSRestConnection.h"
#include "tests/net/TStubRestServer.h"

#include "tests/common/HeadlessQt.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QSet>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <memory>
#include <string>

namespace {

// The document is the server's, so it is written with the server's JSON.
using TWireJson = nlohmann::ordered_json;

// The document; AFirstHandCard shifts the hand's first card so that
// consecutive documents differ in exactly one card.
std::string Document(int AFirstHandCard)
{
    TWireJson doc = TWireJson::object();
    const char *names[] = {"Ann", "Bob", "Cy", "Dee", "Eve", "Fay"};
    for (int p = 0; p < 6; ++p) {
        TWireJson player = {{"displayname", names[p]}, {"hand", {{"count", "12"}}}};
        if (p == 0) {
            player["id"] = 1;
            player["mode"] = 1;
            TWireJson cards = TWireJson::array();
            cards.push_back({{"card", AFirstHandCard}});
            for (int c = 1; c < 12; ++c)
                cards.push_back({{"card", c}});
            player["hand"]["cards"] = cards;
        }
        doc["player" + QString::fromUtf8(names[p]).toUpper().toStdString()] = player;
    }
    TWireJson plays = TWireJson::array();
    for (int c = 0; c < 12; ++c)
        plays.push_back({{"card", 20 + c}, {"killingcard", c % 2 ? 40 + c : -1}});
    doc["inplay"] = {{"cards", plays}};
    doc["currentplayer"] = "Bob";
    doc["cardsremaining"] = 12;
    doc["cardsdead"] = 4;
    doc["trumpcard"] = 51;
    return doc.dump();
}

TScriptedReply Reply(int AFirstHandCard)
{
    return {200, R"({"result":[)" + Document(AFirstHandCard) + "]}"};
}

struct TBenchForm
{
    TBenchForm()
    {
        Form.DSRestConnection1->SetHost(QStringLiteral("127.0.0.1"));
        Form.DSRestConnection1->SetPort(Stub.Port());
        Form.SetPlayerName(QStringLiteral("Ann"));
        Stub.SetReply(Reply(0));
    }
    TStubRestServer Stub;
    TFormRenderGame Form;
};

void BM_UpdateThroughProxy(benchmark::State &state)
{
    TBenchForm bench;
    bench.Form.Update(TJSONValue(true));
    for (auto _ : state)
        bench.Form.Update(TJSONValue(true));
}
BENCHMARK(BM_UpdateThroughProxy)->Unit(benchmark::kMicrosecond);

void BM_FetchOnly(benchmark::State &state)
{
    TBenchForm bench;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.Form.VantServer()->PlayerUpdate(QStringLiteral("Ann")));
}
BENCHMARK(BM_FetchOnly)->Unit(benchmark::kMicrosecond);

// Every update brings a hand in which one card differs from the last one.
void BM_UpdateOneCardChanges(benchmark::State &state)
{
    TBenchForm bench;
    bench.Form.Update(TJSONValue(true));
    int first = 0;
    double created = 0;
    for (auto _ : state) {
        state.PauseTiming();
        first = first == 0 ? 13 : 0;
        bench.Stub.SetReply(Reply(first));
        const QList<QQuickItem *> children = bench.Form.CardLayout()->childItems();
        const QSet<QQuickItem *> before(children.begin(), children.end());
        state.ResumeTiming();

        bench.Form.Update(TJSONValue(true));

        state.PauseTiming();
        for (QQuickItem *child : bench.Form.CardLayout()->childItems())
            created += before.contains(child) ? 0 : 1;
        state.ResumeTiming();
    }
    state.counters["widgets_created"] = benchmark::Counter(created, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateOneCardChanges)->Unit(benchmark::kMicrosecond);

// Hostile documents, all within the reply cap: how long one update keeps the
// main thread busy, from the fetch until the window has drawn the result.
std::string HostileDocument(int AKind)
{
    // What fits in a reply beside its envelope and Ann's own member.
    const std::size_t room = TDSRestConnection().MaxReplySize() - 200;
    const auto ann = [](const std::string &ACards, const std::string &AMore = {}) {
        return R"({"playerANN":{"id":4,"mode":2,"displayname":"Ann","hand":{"count":"1","cards":[)" + ACards + "]}}" +
               AMore + "}";
    };
    const auto repeat = [](const std::string &AItem, std::size_t ACount) {
        std::string list;
        list.reserve((AItem.size() + 1) * ACount);
        for (std::size_t i = 0; i < ACount; ++i)
            list += (i ? "," : "") + AItem;
        return list;
    };
    const std::string text400k(400'000, 'W');
    switch (AKind) {
    case 0: // nested 200,000 deep
        return std::string(200'000, '[') + std::string(200'000, ']');
    case 1: // nested as deep as the cap allows
        return std::string(room / 2, '[') + std::string(room / 2, ']');
    case 2: { // a hand of 20,000 cards
        std::string cards;
        for (int i = 0; i < 20'000; ++i)
            cards += (i ? "," : "") + std::string(R"({"card":)") + std::to_string(i % 52) + "}";
        return ann(cards);
    }
    case 3:   // 1,000 players with distinct non-ASCII one-letter names
    case 9: { // as many as the reader takes (four values each)
        std::string players;
        const int count = AKind == 3 ? 1'000 : static_cast<int>(vantjson::MaxValues / 4) - 8;
        for (int i = 0; i < count; ++i) {
            const std::string name = QString(QChar(0x4E00 + i)).toStdString();
            players += R"(,"player)" + name + R"(":{"displayname":")" + name + R"(","hand":{"count":"1"}})";
        }
        return ann("", players);
    }
    case 4: // a 400 KB displayname and hand.count
        return ann("", R"(,"playerZED":{"displayname":")" + text400k + R"(","hand":{"count":")" + text400k + R"("}})");
    case 5: // a 400 KB loser and currentplayer
        return ann("", R"(,"currentplayer":")" + text400k + R"(","loser":")" + text400k + R"(")");
    case 6: // one text as long as the cap allows
        return ann("", R"(,"loser":")" + std::string(room - 20, 'W') + R"(")");
    case 7: { // cards up to the cap
        const std::string card = R"({"card":7})";
        return ann(repeat(card, room / (card.size() + 1)));
    }
    case 10: { // for comparison, a real table: six players, every card dealt
        std::string players;
        for (int i = 0; i < 5; ++i)
            players += R"(,"playerP)" + std::to_string(i) + R"(":{"displayname":"P)" + std::to_string(i) +
                       R"(","hand":{"count":"6"},"losses":1,"games":4})";
        std::string cards;
        for (int card = 0; card < 6; ++card)
            cards += (card ? "," : "") + std::string(R"({"card":)") + std::to_string(card * 7) + "}";
        return ann(cards, players + R"(,"currentplayer":"P0","inplay":{"cards":[{"card":50,"killingcard":51},)"
                                    R"({"card":13,"killingcard":-1}]},"cardsremaining":"12","cardsdead":"4",)"
                                    R"("trumpcard":40,"rules":"52 cards, passing on, everyone adds")");
    }
    default: { // player entries up to the cap
        const std::string player = R"("playerX":{"displayname":"X","hand":{"count":"1"}})";
        return ann("", "," + repeat(player, room / (player.size() + 1)));
    }
    }
}

void BM_HostileDocument(benchmark::State &state)
{
    TBenchForm bench;
    bench.Form.Window()->show();
    const std::string body = R"({"result":[)" + HostileDocument(static_cast<int>(state.range(0))) + "]}";
    state.counters["reply_bytes"] = static_cast<double>(body.size());
    bench.Stub.SetReply({200, body});
    for (auto _ : state) {
        try {
            bench.Form.Update(TJSONValue(true));
        } catch (const std::exception &) {
            // A refused document is an ordinary failure of the update.
        }
        // Polishing, laying out and drawing the new texts run on this thread too.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_HostileDocument)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    UseHeadlessQt();
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
