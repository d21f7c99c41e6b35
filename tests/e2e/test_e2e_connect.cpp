// End to end with the real vant-server: the window finds the server,
// registers, and redraws on pushes, also across a server restart, and with a
// state file the tables of a game come back after the server was killed.
#include "E2eFixture.h"

#include "tests/app/AppTestSupport.h"

#include "cards/UnitCardHandLayout.h"

#include <QColor>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Log lines for a failure message.
std::string Joined(const QStringList &ALines)
{
    return ALines.join(u'\n').toStdString();
}

const QColor Green = QColor::fromRgba(0xFF008000);
const QColor Red = QColor::fromRgba(0xFFFF0000);

QColor Light(const TFormRenderGame &AForm)
{
    return AForm.ColorButton1->property("color").value<QColor>();
}

// Pushes on VantUpdate (StateChange) until the window has redrawn from a
// fresh document: proves the push tunnel is open end to end.
bool RedrawsOnPush(TFormRenderGame &AForm, TBareClient &AOther, int AMilliseconds)
{
    const QDeadlineTimer deadline(AMilliseconds);
    while (!deadline.hasExpired()) {
        const TJSONValuePtr before = AForm.LastData();
        AOther.Server().StateChange();
        if (QTest::qWaitFor([&] { return AForm.LastData() != before; }, 300))
            return true;
    }
    return false;
}

// Shows the window and registers it as AName through the panel, as a player
// would.
void DiscoverAndRegister(TFormRenderGame &AForm, const QString &AName, const TLogCapture &ALog)
{
    AForm.Show();
    // The panel is visible at design until the window is shown: wait for
    // what only an announcement brings.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Light(AForm) == Green && AForm.LayoutRegister->isVisible(); }, 10000))
        << Joined(ALog.Texts());
    AForm.ComboEditPlayers->setProperty("editText", AName);
    AForm.ButtonRegisterClick(AForm.ImageRegister);
    ASSERT_FALSE(AForm.LayoutRegister->isVisible()) << Joined(ALog.Texts());
}

} // namespace

class ConnectE2eTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(Server.Start(error)) << error.toStdString();
    }

    void DiscoverAndRegister(const QString &AName) { ::DiscoverAndRegister(*Form, AName, Log); }

    TLogCapture Log;
    TVantServerProcess Server;
    TBareClient Bob{Server.Ports()};
    std::unique_ptr<TFormRenderGame> Form = MakeClientWindow(Server.Ports());
};

TEST_F(ConnectE2eTest, FindsTheServerRegistersAndRedrawsOnAnotherPlayersDeal)
{
    ASSERT_TRUE(Bob.Server().RegisterPlayer(QStringLiteral("Bob"), QStringLiteral("bobclient")));
    DiscoverAndRegister(QStringLiteral("Ann"));

    EXPECT_EQ(Form->ComboEditPlayers->property("model").toStringList(), QStringList{"Bob"})
        << "the known names at discovery";
    EXPECT_GT(Form->PlayerID(), 0);
    EXPECT_EQ(Form->PlayerName(), "Ann");
    EXPECT_TRUE(Log.Texts().contains(
        QStringLiteral("Vant Client Found Server at 127.0.0.1:%1").arg(Server.Ports().Http)));
    ASSERT_TRUE(RedrawsOnPush(*Form, Bob, 10000)) << "the push tunnel opens";

    // Bob deals; Ann's window redraws from Ann's own document, by itself.
    const TJSONValuePtr before = Form->LastData();
    ASSERT_TRUE(Bob.Server().Deal());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TJSONValuePtr doc = Form->LastData();
            return doc != before && doc && vantjson::FindValue(*doc, QStringLiteral("playerANN.hand.cards"));
        },
        10000));
    const TJSONValue &doc = *Form->LastData();
    const auto &cards = *vantjson::FindValue(doc, QStringLiteral("playerANN.hand.cards"));
    EXPECT_EQ(cards.Elements().size(), 6u);
    EXPECT_EQ(Form->LabelDeckCount->property("text").toString(),
              vantjson::ValueText(*vantjson::FindValue(doc, QStringLiteral("cardsremaining"))));
}

TEST_F(ConnectE2eTest, ServerRestartCostsTheClientNothingButAFewSeconds)
{
    DiscoverAndRegister(QStringLiteral("Ann"));
    ASSERT_TRUE(RedrawsOnPush(*Form, Bob, 10000));

    Server.Kill();
    const QString channelError = QStringLiteral("Vant Client DS Callback Channel Error ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Log.StartingWith(channelError) > 0; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Light(*Form) == Red; }, 10000)) << "the light is red while down";

    // The tunnels come back by themselves: the light turns green again and the
    // table is fetched anew at once, with no push (the new server knows
    // nobody yet, so the document asks Ann to register again).
    const TJSONValuePtr before = Form->LastData();
    QString error;
    ASSERT_TRUE(Server.Start(error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Light(*Form) == Green && Form->LastData() != before; }, 20000))
        << Joined(Log.Texts());
    EXPECT_TRUE(Log.Texts().contains(QStringLiteral("Vant Client DS Callback Channel Restored")));

    // The players come back (Ann from her own machine, under her client id),
    // and the window redraws on the next push.
    ASSERT_TRUE(Bob.Server().RegisterPlayer(QStringLiteral("Ann"), Form->ClientID()));
    ASSERT_TRUE(Bob.Server().RegisterPlayer(QStringLiteral("Bob"), QStringLiteral("bobclient")));
    ASSERT_TRUE(RedrawsOnPush(*Form, Bob, 15000)) << "the tunnels reconnect without a restart";
    ASSERT_NE(Form->LastData(), nullptr);
    EXPECT_NE(vantjson::FindValue(*Form->LastData(), QStringLiteral("playerANN.id")), nullptr);
}

TEST_F(ConnectE2eTest, ANameTypedWithANoBreakSpaceSeesItsHand)
{
    Form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Light(*Form) == Green && Form->LayoutRegister->isVisible(); }, 10000));
    // Typed into the name box and registered with the pointer, as a player does.
    const QPointF box = Form->ComboEditPlayers->mapToScene(
        QPointF(Form->ComboEditPlayers->width() / 3, Form->ComboEditPlayers->height() / 2));
    QTest::mouseClick(Form->Window(), Qt::LeftButton, {}, box.toPoint());
    for (const QChar c : QStringLiteral("Ann\u00a0")) // each a key with its text
        QTest::sendKeyEvent(QTest::Click, Form->Window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    const QPointF registerButton = Form->ImageRegister->mapToScene(
        QPointF(Form->ImageRegister->width() / 2, Form->ImageRegister->height() / 2));
    QTest::mouseClick(Form->Window(), Qt::LeftButton, {}, registerButton.toPoint());
    ASSERT_EQ(Form->PlayerName(), QStringLiteral("Ann\u00a0")) << Joined(Log.Texts());

    ASSERT_TRUE(Bob.Server().RegisterPlayer(QStringLiteral("Bob"), QStringLiteral("bobclient")));
    ASSERT_TRUE(Bob.Server().Deal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->CardLayout()->childItems().size() == 6; }, 10000))
        << Joined(Log.Texts());
    EXPECT_EQ(Log.StartingWith("Vant client update reregistering"), 0);
}

TEST(RestartE2eTest, AKilledServerWithAStateFileBringsBothTablesBackWithoutATypedName)
{
    TLogCapture log;
    QTemporaryDir dir;
    TVantServerProcess server(FreeServerPorts(), {QStringLiteral("--state"), dir.filePath(QStringLiteral("state.db")),
                                                  QStringLiteral("--seed"), QStringLiteral("7")});
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    const std::unique_ptr<TFormRenderGame> ann = MakeClientWindow(server.Ports());
    const std::unique_ptr<TFormRenderGame> bob = MakeClientWindow(server.Ports());
    DiscoverAndRegister(*ann, QStringLiteral("Ann"), log);
    DiscoverAndRegister(*bob, QStringLiteral("Bob"), log);
    TBareClient someone{server.Ports()};
    ASSERT_TRUE(RedrawsOnPush(*ann, someone, 10000) && RedrawsOnPush(*bob, someone, 10000)) << "the tunnels are open";
    ASSERT_TRUE(someone.Server().Deal());
    const auto holdsSix = [](const TFormRenderGame &form) { return form.CardLayout()->childItems().size() == 6; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return holdsSix(*ann) && holdsSix(*bob); }, 10000)) << Joined(log.Texts());
    const TJSONValuePtr annBefore = ann->LastData();
    const TJSONValuePtr bobBefore = bob->LastData();

    server.Kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Light(*ann) == Red && Light(*bob) == Red; }, 10000));
    const qsizetype linesBeforeRestart = log.Texts().size();
    ASSERT_TRUE(server.Start(error)) << error.toStdString();

    // The channels come back by themselves, each window fetches its table at
    // once, and the server still knows both players: the same tables.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return Light(*ann) == Green && Light(*bob) == Green && ann->LastData() != annBefore &&
               bob->LastData() != bobBefore;
    }, 20000)) << Joined(log.Texts());
    EXPECT_EQ(ann->LastData()->Dump(), annBefore->Dump());
    EXPECT_EQ(bob->LastData()->Dump(), bobBefore->Dump());
    EXPECT_TRUE(holdsSix(*ann) && holdsSix(*bob));
    EXPECT_FALSE(ann->LayoutRegister->isVisible() || bob->LayoutRegister->isVisible());
    const QStringList since = log.Texts().mid(linesBeforeRestart);
    EXPECT_FALSE(std::any_of(since.begin(), since.end(),
                             [](const QString &t) { return t.startsWith("Vant client update reregistering"); }))
        << Joined(since);

    // The game goes on: the sender's card reaches both tables by push.
    const QString senderName = vantjson::ValueText(*vantjson::FindValue(*annBefore, QStringLiteral("currentplayer")));
    TFormRenderGame &sender = senderName == QLatin1String("Ann") ? *ann : *bob;
    const TJSONValue &senderHand = *vantjson::FindValue(
        *sender.LastData(), QStringLiteral("player%1.hand.cards").arg(senderName.toUpper()));
    const int card = vantjson::ReadInteger(*vantjson::FindValue(senderHand.Elements().front(), QStringLiteral("card")));
    const TJSONValuePtr refusal = someone.Server().PlayCard(sender.PlayerID(), card);
    ASSERT_TRUE(refusal && vantjson::ValueText(*refusal).isEmpty());
    const auto onTheTable = [](const TFormRenderGame &form) {
        const TJSONValue *cards = vantjson::FindValue(*form.LastData(), QStringLiteral("inplay.cards"));
        return cards && cards->Elements().size() == 1;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return onTheTable(*ann) && onTheTable(*bob); }, 10000)) << Joined(log.Texts());
}

namespace {

TEST(FixedServerE2eTest, AServerNamedOnTheCommandLineIsUsedWithoutABroadcast)
{
    TLogCapture log;
    TVantServerProcess server;
    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    std::unique_ptr<TFormRenderGame> form = MakeClientWindow(server.Ports());
    form->DiscoveryPort = 9; // the discard port: a broadcast would find nothing
    form->SetFixedServer(QStringLiteral("127.0.0.1"), server.Ports().Http);
    form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Light(*form) == Green && form->LayoutRegister->isVisible(); }, 10000))
        << Joined(log.Texts());
    EXPECT_TRUE(log.Texts().filter(QStringLiteral("Vant Client Sending Hello")).isEmpty()) << "no broadcast";
    EXPECT_TRUE(log.Texts().contains(
        QStringLiteral("Vant Client Found Server at 127.0.0.1:%1").arg(server.Ports().Http)));
    form->ComboEditPlayers->setProperty("editText", QStringLiteral("Ann"));
    form->ButtonRegisterClick(form->ImageRegister);
    EXPECT_GT(form->PlayerID(), 0);
}

TEST(FixedServerE2eTest, TheProgramExplainsTheOptionAndRefusesABadAddress)
{
    QProcess program;
    program.start(QStringLiteral(VANT_CLIENT_PATH), {QStringLiteral("--help")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().contains("--server <HOST[:PORT]>"));
    program.start(QStringLiteral(VANT_CLIENT_PATH), {QStringLiteral("--server"), QStringLiteral("host:0")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains("port from 1 to 65535"));
}

} // namespace

namespace {

// The window before any server answers, as a newcomer meets it: after a few
// seconds a panel says what the window is doing and what to do; it goes once
// a server answers, and comes back when the server is lost before the
// player registered.
bool NoServerShown(const TFormRenderGame &AForm)
{
    return AForm.PanelNoServer->isVisible();
}

TEST(NoServerE2eTest, ThePanelTellsWhatToDoAndGoesWhenAServerStartsLate)
{
    TLogCapture log;
    TVantServerProcess server;
    std::unique_ptr<TFormRenderGame> form = MakeClientWindow(server.Ports());
    form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return NoServerShown(*form); }, 10000));
    EXPECT_EQ(form->PanelNoServer->property("title").toString(), "Looking for a game server on this network");
    EXPECT_TRUE(form->PanelNoServer->property("advice").toString().contains("vant-client --server HOST"));
    EXPECT_EQ(form->Announcer->property("text").toString(), "Looking for a game server on this network");
    EXPECT_FALSE(form->LayoutRegister->isVisible());

    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    // The next broadcast finds it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->LayoutRegister->isVisible(); }, 20000)) << Joined(log.Texts());
    EXPECT_FALSE(NoServerShown(*form));

    // Lost before anyone registered: the panel comes back, and goes with the server's return.
    server.Kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return NoServerShown(*form); }, 20000)) << Joined(log.Texts());
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !NoServerShown(*form); }, 30000)) << Joined(log.Texts());
    EXPECT_TRUE(form->LayoutRegister->isVisible());
}

TEST(NoServerE2eTest, AServerNamedOnTheCommandLineIsNamedInThePanelAndJoinedWhenItStarts)
{
    TLogCapture log;
    TVantServerProcess server;
    std::unique_ptr<TFormRenderGame> form = MakeClientWindow(server.Ports());
    form->SetFixedServer(QStringLiteral("127.0.0.1"), server.Ports().Http);
    form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return NoServerShown(*form); }, 10000));
    EXPECT_EQ(form->PanelNoServer->property("title").toString(),
              QStringLiteral("Looking for the game server at 127.0.0.1:%1").arg(server.Ports().Http));

    QString error;
    ASSERT_TRUE(server.Start(error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->LayoutRegister->isVisible(); }, 30000)) << Joined(log.Texts());
    EXPECT_FALSE(NoServerShown(*form));
    form->ComboEditPlayers->setProperty("editText", QStringLiteral("Ann"));
    form->ButtonRegisterClick(form->ImageRegister);
    EXPECT_GT(form->PlayerID(), 0);
    // Registered, a lost server is told by the light alone.
    server.Kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Light(*form) == Red; }, 20000));
    EXPECT_FALSE(NoServerShown(*form));
}

} // namespace
