// The push-channel manager against an in-test push hub on loopback.
#include "net/TDSClientCallbackChannelManager.h"
#include "tests/net/PushHub.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// What a callback saw, readable from the test thread. A test declares its
// logs before its manager: the manager frees the callbacks, which write to
// their log as they go.
struct CallLog
{
    // Guards Args and Threads, which grow together by one entry per Execute call.
    QMutex Mutex;
    std::vector<TJSONValue> Args;
    std::vector<QThread *> Threads;
    // Atomic because the manager may free the callback on its own thread while the test reads this
    // flag.
    std::atomic<bool> Destroyed{false};

    std::size_t Count()
    {
        QMutexLocker lock(&Mutex);
        return Args.size();
    }
};

class RecordingCallback : public TDBXNamedCallback
{
public:
    RecordingCallback(const QString &AName, CallLog &ALog, bool AThrows = false)
        : TDBXNamedCallback(AName), FLog(ALog), FThrows(AThrows)
    {
    }
    // Lets a test see when the manager frees the callback.
    ~RecordingCallback() override { FLog.Destroyed = true; }

    TJSONValue Execute(const TJSONValue &Arg) override
    {
        {
            // Recorded before the possible throw, so a failing call still counts in Count.
            QMutexLocker lock(&FLog.Mutex);
            FLog.Args.push_back(Arg);
            FLog.Threads.push_back(QThread::currentThread());
        }
        if (FThrows)
            throw std::runtime_error("callback broke");
        // The hub later reads this object as the value of the answer.
        return TJSONValue::Object({{"answeredBy", TJSONValue::String(Name())}});
    }

private:
    CallLog &FLog;
    const bool FThrows;
};

class ChannelManagerTest : public ::testing::Test
{
protected:
    // A manager aimed at APort, counting its connection-error events.
    std::unique_ptr<TDSClientCallbackChannelManager> MakeManager(quint16 APort)
    {
        auto manager = std::make_unique<TDSClientCallbackChannelManager>();
        manager->SetChannelName(QStringLiteral("VantUpdate"));
        manager->SetManagerId(QStringLiteral("abc123-Update"));
        manager->SetDSHostname(QStringLiteral("127.0.0.1"));
        manager->SetDSPort(QString::number(APort));
        // Runs on the manager's thread rather than the test's, hence the atomics and ErrorMutex;
        // raw is captured because manager itself is moved out on return.
        manager->SetOnServerConnectionError([this, raw = manager.get()](QObject *ASender) {
            EXPECT_EQ(ASender, raw);
            ErrorThread = QThread::currentThread();
            {
                QMutexLocker lock(&ErrorMutex);
                ErrorTimes.push_back(Clock.elapsed());
            }
            ++Errors;
        });
        return manager;
    }

    static TWireJson Push(int AId, const char *AChannel, const TWireJson &ACallback)
    {
        // A null callback reaches every callback held on the channel; a name targets only that
        // callback.
        return {{"type", "push"}, {"id", AId}, {"channel", AChannel}, {"callback", ACallback}, {"value", {{"event", "update"}}}};
    }

    static auto AnswerTo(int AId)
    {
        return [AId](const TWireJson &AMessage) { return AMessage["id"] == AId; };
    }

    static TWireJson AnswerValue(const PushHub &AHub, int AId)
    {
        for (const TWireJson &answer : AHub.OfType("answer"))
            if (answer["id"] == AId)
                return answer["value"];
        // A string that no answer carries, so a missing answer fails even the checks against null.
        return "no answer";
    }

    std::atomic<int> Errors{0};
    std::atomic<QThread *> ErrorThread{nullptr};
    // When each error event came, on the fixture's clock.
    QMutex ErrorMutex;
    std::vector<qint64> ErrorTimes;
    // Started when the fixture is built, so ErrorTimes count from before any manager exists.
    QElapsedTimer Clock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
};

TEST_F(ChannelManagerTest, RegisterReturnsBeforeTheServerAnswersAndRefusesAHeldName)
{
    PushHub hub;
    CallLog first, duplicate;
    auto manager = MakeManager(hub.Port());

    // RegisterCallback returns before anything is sent; the register message reaches the hub only
    // once this thread runs events.
    EXPECT_TRUE(manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("VantUpdate", first)));
    // The hub runs on this thread: nothing can have reached it yet.
    EXPECT_TRUE(hub.Messages().empty());
    // A name already held is refused, and so is a null callback.
    EXPECT_FALSE(manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("VantUpdate", duplicate)));
    EXPECT_TRUE(duplicate.Destroyed) << "a refused callback is owned, and freed, by the manager";
    EXPECT_FALSE(manager->RegisterCallback(QStringLiteral("VantUpdate"), nullptr));

    ASSERT_TRUE(hub.WaitFor("register"));
    EXPECT_EQ(hub.OfType("register").front(),
              (TWireJson{{"type", "register"}, {"channel", "VantUpdate"}, {"callback", "VantUpdate"}}));
    // The manager id travels as the URL query of the single connection.
    EXPECT_EQ(hub.RequestQueries(), QStringList{QStringLiteral("managerId=abc123-Update")});
    // Gives a stray second register time to arrive before the count.
    QTest::qWait(50);
    EXPECT_EQ(hub.OfType("register").size(), 1u);
    EXPECT_EQ(Errors, 0);
}

TEST_F(ChannelManagerTest, BroadcastPushRunsExecuteOnTheManagersThreadAndAnswersWithItsValue)
{
    PushHub hub;
    CallLog log;
    auto manager = MakeManager(hub.Port());
    manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("VantUpdate", log));
    ASSERT_TRUE(hub.WaitFor("register"));

    // With a null callback, each push goes to every callback on the channel.
    hub.SendToAll(Push(17, "VantUpdate", nullptr));
    hub.SendToAll(Push(18, "VantUpdate", nullptr));
    ASSERT_TRUE(hub.WaitFor("answer", AnswerTo(18)));

    EXPECT_EQ(AnswerValue(hub, 17), (TWireJson{{"answeredBy", "VantUpdate"}}));
    QMutexLocker lock(&log.Mutex);
    ASSERT_EQ(log.Args.size(), 2u);
    EXPECT_EQ(log.Args[0].Dump(), R"({"event":"update"})");
    // Execute runs off the main thread, and both pushes run on the same thread.
    EXPECT_NE(log.Threads[0], QCoreApplication::instance()->thread());
    EXPECT_NE(log.Threads[0], nullptr);
    EXPECT_EQ(log.Threads[0], log.Threads[1]) << "every push runs on the one thread of the manager";
}

TEST_F(ChannelManagerTest, PushesReachOnlyTheCallbacksTheyAreMeantFor)
{
    PushHub hub;
    CallLog a, b;
    auto manager = MakeManager(hub.Port());
    manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("A", a));
    // An empty channel name registers on the manager's own channel, as the register message shows.
    manager->RegisterCallback(QStringLiteral(""), new RecordingCallback("B", b)); // the manager's channel
    ASSERT_TRUE(hub.WaitFor("register", [](const TWireJson &m) { return m["callback"] == "B"; }));
    EXPECT_EQ(hub.OfType("register").back()["channel"], "VantUpdate");

    // Push 1 targets B by name, push 2 is for a channel that no callback holds, and push 3 names a
    // callback that is not held.
    hub.SendToAll(Push(1, "VantUpdate", "B"));
    hub.SendToAll(Push(2, "VantComm", nullptr));
    hub.SendToAll(Push(3, "VantUpdate", "Unknown"));
    ASSERT_TRUE(hub.WaitFor("answer", AnswerTo(3)));

    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(b.Count(), 1u);
    EXPECT_EQ(AnswerValue(hub, 1), (TWireJson{{"answeredBy", "B"}}));
    EXPECT_EQ(AnswerValue(hub, 2), nullptr) << "a push for no held callback is still answered";
    EXPECT_EQ(AnswerValue(hub, 3), nullptr);
}

TEST_F(ChannelManagerTest, AFailingCallbackIsAnsweredWithNullAndTheManagerCarriesOn)
{
    PushHub hub;
    CallLog log;
    auto manager = MakeManager(hub.Port());
    manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("VantUpdate", log, true));
    ASSERT_TRUE(hub.WaitFor("register"));

    hub.SendToAll(Push(5, "VantUpdate", nullptr));
    // A JSON string rather than an object; push 6 must still run after it.
    hub.SendToAll(TWireJson("not a message"));
    hub.SendToAll(Push(6, "VantUpdate", nullptr));
    ASSERT_TRUE(hub.WaitFor("answer", AnswerTo(6)));
    EXPECT_EQ(AnswerValue(hub, 5), nullptr);
    // Both calls are logged even though both threw, because Execute records before throwing.
    EXPECT_EQ(log.Count(), 2u);
}

// Blocks in Execute until the test lets it go.
class BlockingCallback : public RecordingCallback
{
public:
    // Entered is released on entry and Release is then awaited, so the test knows Execute has
    // started and can hold it there on the manager's thread.
    BlockingCallback(CallLog &ALog, QSemaphore &AEntered, QSemaphore &ARelease)
        : RecordingCallback("VantUpdate", ALog), FEntered(AEntered), FRelease(ARelease)
    {
    }

    TJSONValue Execute(const TJSONValue &Arg) override
    {
        FEntered.release();
        FRelease.acquire();
        return RecordingCallback::Execute(Arg);
    }

private:
    QSemaphore &FEntered;
    QSemaphore &FRelease;
};

TEST_F(ChannelManagerTest, UnregisteringDuringExecuteFreesTheCallbackOnlyAfterItReturns)
{
    PushHub hub;
    CallLog log;
    auto manager = MakeManager(hub.Port());
    QSemaphore entered, release;
    manager->RegisterCallback(QStringLiteral("VantUpdate"), new BlockingCallback(log, entered, release));
    ASSERT_TRUE(hub.WaitFor("register"));

    hub.SendToAll(Push(8, "VantUpdate", nullptr));
    // tryAcquire inside qWaitFor keeps this thread's events running while it waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entered.tryAcquire(); }, 5000));
    // Unregistering succeeds at once, but the callback that is running must not be freed under
    // itself.
    EXPECT_TRUE(manager->UnregisterCallback(QStringLiteral("VantUpdate")));
    EXPECT_FALSE(log.Destroyed) << "still running on the manager's thread";
    release.release();

    ASSERT_TRUE(hub.WaitFor("answer", AnswerTo(8)));
    EXPECT_EQ(AnswerValue(hub, 8), (TWireJson{{"answeredBy", "VantUpdate"}}));
    // The callback is freed only after Execute returns, and its answer still carries its value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.Destroyed.load(); }, 5000));
}

TEST_F(ChannelManagerTest, UnregisteringTheLastCallbackClosesTheTunnel)
{
    PushHub hub;
    CallLog a, b;
    auto manager = MakeManager(hub.Port());
    manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("A", a));
    // Both callbacks share one channel and one connection.
    manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("B", b));
    ASSERT_TRUE(hub.WaitFor("register", [](const TWireJson &m) { return m["callback"] == "B"; }));

    EXPECT_TRUE(manager->UnregisterCallback(QStringLiteral("A")));
    // A second unregister of the same name is refused.
    EXPECT_FALSE(manager->UnregisterCallback(QStringLiteral("A")));
    ASSERT_TRUE(hub.WaitFor("unregister", [](const TWireJson &m) { return m["callback"] == "A"; }));
    EXPECT_TRUE(a.Destroyed);
    // B still holds the channel, so the connection stays open.
    EXPECT_EQ(hub.OpenConnections(), 1);

    EXPECT_TRUE(manager->UnregisterCallback(QStringLiteral("B")));
    ASSERT_TRUE(hub.WaitFor("unregister", [](const TWireJson &m) { return m["callback"] == "B"; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hub.OpenConnections() == 0; }, 5000));
    // 300 ms is longer than the 0.25 s first retry, so a reconnect would show up as a second
    // query.
    QTest::qWait(300); // longer than the first retry delay
    EXPECT_EQ(hub.RequestQueries().size(), 1) << "a tunnel closed on purpose stays closed";
    EXPECT_EQ(Errors, 0);
}

TEST_F(ChannelManagerTest, ANewHostTakesEffectAtTheNextConnection)
{
    PushHub first, second;
    CallLog log1, log2;
    auto manager = MakeManager(first.Port());
    manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("VantUpdate", log1));
    ASSERT_TRUE(first.WaitFor("register"));

    // What the window does on a server announcement.
    manager->SetDSPort(QString::number(second.Port()));
    // The new port is read only when the next connection opens: removing the last callback closes
    // the old connection, and registering again opens one to second.
    manager->UnregisterCallback(QStringLiteral("VantUpdate"));
    manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("VantUpdate", log2));

    ASSERT_TRUE(second.WaitFor("register"));
    // The unregister still goes to first, over the old connection.
    EXPECT_TRUE(first.WaitFor("unregister"));
    second.SendToAll(Push(9, "VantUpdate", nullptr));
    ASSERT_TRUE(second.WaitFor("answer", AnswerTo(9)));
    EXPECT_EQ(log2.Count(), 1u);
}

TEST_F(ChannelManagerTest, AServerRestartRaisesTheErrorThenReconnectsAndRegistersAgain)
{
    // Held by pointer so the hub can be destroyed and rebuilt on the same port.
    auto hub = std::make_unique<PushHub>();
    const quint16 port = hub->Port();
    CallLog log;
    auto manager = MakeManager(port);
    manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("VantUpdate", log));
    ASSERT_TRUE(hub->WaitFor("register"));
    EXPECT_TRUE(manager->StateError().isEmpty());

    // Destroying the hub drops the connection; the manager raises the error event and leaves a
    // non-empty StateError.
    hub.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Errors > 0; }, 5000));
    EXPECT_FALSE(manager->StateError().isEmpty());
    EXPECT_NE(ErrorThread.load(), QCoreApplication::instance()->thread()) << "the event runs on the manager's thread";

    hub = std::make_unique<PushHub>(port);
    // 10 s leaves room for the retry back-off before the manager registers again on its own.
    ASSERT_TRUE(hub->WaitFor("register", {}, 10000));
    hub->SendToAll(Push(21, "VantUpdate", nullptr));
    ASSERT_TRUE(hub->WaitFor("answer", AnswerTo(21)));
    // The rebuilt hub starts with no messages, and the callback ran only for push 21.
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(ChannelManagerTest, AHostilePushIsStillAnsweredAndTheChannelGoesOn)
{
    PushHub hub;
    CallLog log;
    auto manager = MakeManager(hub.Port());
    manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("VantUpdate", log));
    ASSERT_TRUE(hub.WaitFor("register"));

    // Nested far beyond any stack: in the pushed value, and as a whole message.
    const QString deep = QString(200'000, u'[') + QString(200'000, u']');
    // 200 000 levels of brackets, sent once as the push's value and once as a whole message.
    hub.SendTextToAll(R"({"type":"push","id":21,"channel":"VantUpdate","callback":null,"value":)" + deep + "}");
    hub.SendTextToAll(deep);
    hub.SendToAll(Push(22, "VantUpdate", nullptr));
    ASSERT_TRUE(hub.WaitFor("answer", AnswerTo(22)));

    EXPECT_EQ(AnswerValue(hub, 21), (TWireJson{{"answeredBy", "VantUpdate"}})) << "the deep push was answered";
    // Both the deep push and push 22 reached Execute, and neither raised an error event.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(Errors, 0);
}

TEST_F(ChannelManagerTest, AServerErrorMessageRaisesTheEventAndKeepsTheTunnel)
{
    PushHub hub;
    CallLog log;
    auto manager = MakeManager(hub.Port());
    manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("VantUpdate", log));
    ASSERT_TRUE(hub.WaitFor("register"));

    // An error message from the server sets StateError to its text and raises the event, but the
    // tunnel stays open.
    hub.SendToAll({{"type", "error"}, {"message", "Unknown message type"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Errors > 0; }, 5000));
    EXPECT_EQ(manager->StateError(), QStringLiteral("Unknown message type"));
    hub.SendToAll(Push(4, "VantUpdate", nullptr));
    EXPECT_TRUE(hub.WaitFor("answer", AnswerTo(4)));
    // Still one query, so no reconnect followed the error.
    EXPECT_EQ(hub.RequestQueries().size(), 1);
}

TEST_F(ChannelManagerTest, AChannelBackAfterAnErrorIsAnnouncedOnceItsCallbackIsHeldAgain)
{
    PushHub hub;
    std::atomic<int> restored{0};
    CallLog log;
    auto manager = MakeManager(hub.Port());
    // Counts restored events, which come only after an error followed by a new connection.
    manager->SetOnServerConnectionRestored([&restored](QObject *) { ++restored; });
    manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("VantUpdate", log));
    ASSERT_TRUE(hub.WaitFor("register"));
    EXPECT_EQ(restored, 0) << "a first connection restores nothing";

    const quint16 port = hub.Port();
    // Stop keeps the hub's messages and queries, so the register count below spans both
    // connections.
    hub.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Errors > 0; }, 10000));
    hub.Start(port);
    // 20 s covers several back-off retries before the new connection is up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return restored == 1; }, 20000));
    EXPECT_EQ(hub.OfType("register").size(), 2u) << "registered again on the new connection";
}

TEST_F(ChannelManagerTest, WithNoServerItRaisesTheErrorAndRetriesWithBackOff)
{
    quint16 port;
    {
        // The port is free again once probe leaves scope, so connecting to it is refused.
        QTcpServer probe; // a port nobody listens on afterwards
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    CallLog log;
    auto manager = MakeManager(port);
    // Accepted before any attempt can have been answered.
    EXPECT_TRUE(manager->RegisterCallback(QStringLiteral("VantUpdate"), new RecordingCallback("VantUpdate", log)));

    // One event per failed attempt; the retries wait 0.25 s, then 0.5 s. A
    // timer never fires early (beyond a coarse timer's 5 %), so only the
    // least gaps are checked: a busy machine only makes them longer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Errors >= 3; }, 20000));
    QMutexLocker lock(&ErrorMutex);
    // 225 and 450 leave 10 % below the 250 ms and 500 ms delays.
    EXPECT_GE(ErrorTimes[1] - ErrorTimes[0], 225);
    EXPECT_GE(ErrorTimes[2] - ErrorTimes[1], 450);
    EXPECT_FALSE(manager->StateError().isEmpty());
}

TEST_F(ChannelManagerTest, SettingsKeepTheirDefaultsAndRefuseAnUnknownProtocol)
{
    TDSClientCallbackChannelManager manager;
    // Defaults before any setter is called.
    EXPECT_EQ(manager.DSPort(), QStringLiteral("211"));
    EXPECT_EQ(manager.CommunicationProtocol(), QStringLiteral("tcp/ip"));
    manager.SetCommunicationProtocol(QStringLiteral("http"));
    EXPECT_EQ(manager.CommunicationProtocol(), QStringLiteral("http"));
    // An unknown protocol throws invalid_argument and leaves the previous value in place.
    EXPECT_THROW(manager.SetCommunicationProtocol(QStringLiteral("carrier pigeon")), std::invalid_argument);
    EXPECT_EQ(manager.CommunicationProtocol(), QStringLiteral("http"));
}

} // namespace
