// Push-channel messages through the channel manager: a push hub on loopback
// sends each input as one text frame to a manager that holds a callback on
// VantUpdate, then a push of its own.
// Properties: whatever came before, the manager's connection stays open and
// the next push reaches the callback and is answered, with its own id.
#include "tests/fuzz/FuzzTarget.h"

#include "log/LoggingUnit.h"
#include "net/TDSClientCallbackChannelManager.h"
#include "tests/net/PushHub.h"

#include <atomic>
#include <memory>

namespace {

using vantfuzz::Check;

// A generous bound on a round trip on loopback; it only ends a hang.
constexpr int AnswerTimeoutMs = 10000;

class TCountingCallback : public TDBXNamedCallback
{
public:
    TCountingCallback(const QString &AName, std::atomic<int> &ACalls) : TDBXNamedCallback(AName), FCalls(ACalls) {}
    TJSONValue Execute(const TJSONValue &) override
    {
        ++FCalls;
        return TJSONValue(true);
    }

private:
    std::atomic<int> &FCalls;
};

struct TPushMessageHarness
{
    static constexpr vantfuzz::TApplication Application = vantfuzz::TApplication::Core;
    static constexpr bool OpensSockets = true;

    TPushMessageHarness()
    {
        // Every message the manager ignores logs a line; only the bounded
        // list keeps them.
        TLogging::SetCodeSiteEnabled(false);
        Manager->SetChannelName(QStringLiteral("VantUpdate"));
        Manager->SetManagerId(QStringLiteral("fuzz-Update"));
        Manager->SetDSHostname(QStringLiteral("127.0.0.1"));
        Manager->SetDSPort(QString::number(Hub.Port()));
        Manager->RegisterCallback(QStringLiteral("VantUpdate"), new TCountingCallback(QStringLiteral("VantUpdate"), Calls));
        Check(Hub.WaitFor("register", {}, AnswerTimeoutMs), "the manager registers its callback");
    }
    ~TPushMessageHarness() { TLogging::ResetForTests(); }

    void operator()(std::string_view AInput)
    {
        Hub.ClearMessages();
        Hub.SendTextToAll(QString::fromUtf8(AInput.data(), static_cast<qsizetype>(AInput.size())));
        const std::string id = "sentinel-" + std::to_string(++Pushes);
        const int calls = Calls;
        Hub.SendToAll({{"type", "push"}, {"id", id}, {"channel", "VantUpdate"}, {"callback", nullptr},
                       {"value", {{"event", "update"}}}});
        Check(Hub.WaitFor("answer", [&id](const TWireJson &AAnswer) { return AAnswer.value("id", TWireJson()) == id; },
                          AnswerTimeoutMs),
              "the push after the message is answered");
        Check(Calls > calls, "the push after the message reaches the callback");
        Check(Hub.OpenConnections() == 1, "the connection stays open");
    }

    PushHub Hub;
    std::atomic<int> Calls{0};
    int Pushes = 0;
    std::unique_ptr<TDSClientCallbackChannelManager> Manager = std::make_unique<TDSClientCallbackChannelManager>();
};

} // namespace

VANT_FUZZ_TARGET(push_message, TPushMessageHarness)
