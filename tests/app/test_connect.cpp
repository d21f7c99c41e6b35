// Registration, push-channel callbacks and discovery of the window, against
// an in-test REST server on loopback (run inside scripts/in-netns).
#include "AppTestSupport.h"
#include "TStubRestServer.h"

#include "app/TVantCallback.h"
#include "cards/UnitPlayerLayout.h"
#include "net/TDSClientCallbackChannelManager.h"
#include "net/TDSRestConnection.h"
#include "net/TIdUDPServer.h"
#include "platform/TRandom.h"
#include "tests/common/TDialogServiceDouble.h"

#include <QColor>
#include <QSet>
#include <QTcpServer>
#include <QUdpSocket>
#include <map>
#include <optional>

namespace {

// Log lines for a failure message.
std::string Joined(const QStringList &ALines)
{
    // Joins the captured log lines with newlines so that a failing expectation prints them one per
    // line.
    return ALines.join(u'\n').toStdString();
}

// Colours given as ARGB; the connection light is compared against these two.
const QColor Red = QColor::fromRgba(0xFFFF0000);
const QColor Green = QColor::fromRgba(0xFF008000);

// The method name of a REST target ".../TServerMethods1/<Method>/...".
std::string MethodOf(const std::string &ATarget)
{
    // Example: "/datasnap/rest/TServerMethods1/RegisterPlayer/Ann/id/" gives "RegisterPlayer". A
    // target without the marker gives an empty name. When no '/' follows the name, the count
    // passed to substr is larger than the rest of the string, so the rest is taken whole.
    const std::string marker = "/TServerMethods1/";
    const auto start = ATarget.find(marker);
    if (start == std::string::npos)
        return {};
    const auto from = start + marker.size();
    return ATarget.substr(from, ATarget.find('/', from) - from);
}

// A loopback TCP port where nothing listens.
quint16 ClosedPort()
{
    // Listening on port 0 lets the system pick a free port; the probe is destroyed on return,
    // which closes it, so the number names a port with no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// The window with its REST connection on the stub server and its push
// channels at a closed port; replies are scripted by method name.
class ConnectTest : public FormTest
{
protected:
    // Dialogs is created after the form is set up and reset before the form is torn down, the
    // reverse of the set-up order.
    void SetUp() override
    {
        FormTest::SetUp();
        Dialogs.emplace();
        // Each request is answered by the reply stored under its method name; a method with no
        // entry gets a default TScriptedReply.
        Stub.SetHandler([this](const std::string &ATarget) {
            const auto found = Replies.find(MethodOf(ATarget));
            return found == Replies.end() ? TScriptedReply{} : found->second;
        });
        Form->DSRestConnection1->SetHost(QStringLiteral("127.0.0.1"));
        Form->DSRestConnection1->SetPort(Stub.Port());
        // Both push channels point at the closed port, so their connection attempts fail and add
        // their own error lines to the log at any time.
        const QString closed = QString::number(ClosedPort());
        for (auto *manager : {Form->DSChannelVantUpdate.get(), Form->DSChannelVantComm.get()}) {
            manager->SetDSHostname(QStringLiteral("127.0.0.1"));
            manager->SetDSPort(closed);
        }
        // A table update that finds no entry of the player changes nothing.
        Replies["PlayerUpdate"] = {200, R"({"result":[{}]})"};
    }
    void TearDown() override
    {
        Dialogs.reset();
        FormTest::TearDown();
    }

    // The captured lines that begin with APrefix (the push channels, failing
    // to reach the closed port, add their own lines at any moment).
    QStringList Lines(const QString &APrefix) const
    {
        QStringList lines;
        for (const QString &text : Log.Texts())
            if (text.startsWith(APrefix))
                lines.append(text);
        return lines;
    }
    // The inverse of Lines: keeps every captured line that does not begin with AIgnored, so the
    // channel errors that arrive at any moment can be left out of exact comparisons.
    QStringList LinesBut(const QString &AIgnored) const
    {
        QStringList lines;
        for (const QString &text : Log.Texts())
            if (!text.startsWith(AIgnored))
                lines.append(text);
        return lines;
    }
    // The stub's recorded requests, reduced to method names in the order they arrived.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> methods;
        for (const TRecordedRequest &request : Stub.Requests())
            methods.push_back(MethodOf(request.Target));
        return methods;
    }
    // Calls the read handler directly with an empty socket handle, as if the datagram had arrived
    // over the network.
    void Announce(const QByteArray &ADatagram)
    {
        Form->IdUDPServer1UDPRead(Form->IdUDPServer1.get(), ADatagram, TIdSocketHandle{});
    }
    // A well-formed announcement that points at the stub's own port on loopback.
    QByteArray Announcement() const
    {
        return QStringLiteral(R"({"Application":"VantServer","Host":"127.0.0.1","Port":%1})")
            .arg(Stub.Port())
            .toUtf8();
    }
    // The connection light is the colour property of ColorButton1.
    QColor Light() const { return Form->ColorButton1->property("color").value<QColor>(); }
    QStringList NameBoxItems() const { return Form->ComboEditPlayers->property("model").toStringList(); }

    TStubRestServer Stub;
    std::map<std::string, TScriptedReply> Replies;
    std::optional<TDialogServiceDouble> Dialogs;
};

// ---- client id and player name ----

TEST(ClientIdTest, RandomStringDrawsOnlyAndEveryCharacterOfTheAlphabet)
{
    TRandom::SetSeed(7);
    // 6200 characters are drawn; the expectation is that every character of the alphabet appears
    // and no other, including its first and last characters.
    const QString text = RandomString(62 * 100, ClientIDAlphabet);
    ASSERT_EQ(text.size(), 62 * 100);
    const QSet<QChar> used(text.begin(), text.end());
    const QSet<QChar> alphabet(ClientIDAlphabet.begin(), ClientIDAlphabet.end());
    EXPECT_EQ(used, alphabet) << "the first and the last character (a, 0) are drawn too";
    // A length of 0 gives an empty string.
    EXPECT_EQ(RandomString(0, ClientIDAlphabet), "");
}

TEST_F(ConnectTest, ClientIdNamesBothChannelManagers)
{
    const QString id = Form->ClientID();
    // The 32-character id is shared by both managers, each adding its own suffix, and both
    // channels use the "tcp/ip" protocol.
    ASSERT_EQ(id.size(), 32);
    EXPECT_EQ(Form->DSChannelVantUpdate->ManagerId(), id + "-Update");
    EXPECT_EQ(Form->DSChannelVantComm->ManagerId(), id + "-Comm");
    for (auto *manager : {Form->DSChannelVantUpdate.get(), Form->DSChannelVantComm.get()})
        EXPECT_EQ(manager->CommunicationProtocol(), "tcp/ip");
    // A second window made in the same process gets a different id.
    TFormRenderGame other;
    EXPECT_NE(other.ClientID(), id) << "each window makes its own id";
}

TEST_F(ConnectTest, PlayerNameSetterReachesFieldLoggerCaptionAndPlayerRow)
{
    // One setter updates the stored name, the logging prefix, the caption and the current player
    // of the player layout.
    Form->SetPlayerName(QStringLiteral("Ann"));
    EXPECT_EQ(Form->PlayerName(), "Ann");
    EXPECT_EQ(TLogging::Prefix(), "Ann");
    EXPECT_EQ(Form->Caption(), "Ann");
    EXPECT_EQ(Form->PlayerLayout()->CurrentPlayer(), "Ann");
}

// ---- ButtonRegisterClick ----

TEST_F(ConnectTest, RegisterSendsTheTrimmedNameAndReadsTheIdFromTheResultText)
{
    struct TCase
    {
        QString Typed;
        QString Name;
        std::string Result;
        int Id;
        std::string NameSegment;
    };
    // The typed name is trimmed of whitespace before it is sent. Only spaces still register, with
    // an empty path segment. The id is read from the leading number of the result: "12abc" gives
    // 12, "  -3x" gives -3, an unquoted 7 gives 7, while "abc" and the too-large "99999999999"
    // both give 0.
    for (const TCase &c : {TCase{" \tAnn \n", "Ann", R"("12abc")", 12, "Ann"},
                           {"   ", "", R"("5")", 5, ""},
                           {"Bob", "Bob", R"("abc")", 0, "Bob"},
                           {"Cy", "Cy", "7", 7, "Cy"},
                           {"Di", "Di", R"("  -3x")", -3, "Di"},
                           {"Ed", "Ed", R"("99999999999")", 0, "Ed"}}) {
        SCOPED_TRACE(c.Typed.toStdString());
        // Each case starts with the panel shown and the id at -100, so the values checked
        // afterwards come from this click alone.
        Form->LayoutRegister->setVisible(true);
        Form->SetPlayerID(-100);
        Replies["RegisterPlayer"] = {200, R"({"result":[)" + c.Result + "]}"};
        Form->ComboEditPlayers->setProperty("editText", c.Typed);
        // The request count before the click makes requests[before] the first request this click
        // sends.
        const size_t before = Stub.Requests().size();

        Form->ButtonRegisterClick(Form->ImageRegister);

        const std::vector<TRecordedRequest> requests = Stub.Requests();
        ASSERT_GT(requests.size(), before);
        EXPECT_EQ(requests[before].Target, "/datasnap/rest/TServerMethods1/RegisterPlayer/" + c.NameSegment + "/" +
                                               Form->ClientID().toStdString() + "/");
        // After a successful registration the last request is the table update.
        EXPECT_EQ(MethodOf(requests.back().Target), "PlayerUpdate") << "the table is redrawn";
        EXPECT_EQ(Form->PlayerID(), c.Id);
        EXPECT_EQ(Form->PlayerName(), c.Name);
        EXPECT_FALSE(Form->LayoutRegister->isVisible());
    }
    EXPECT_TRUE(Dialogs->Calls.empty());
}

TEST_F(ConnectTest, EmptyNameShowsTheErrorDialogAndSendsNothing)
{
    // An empty name stops the click before any request: a single error dialog with an OK button,
    // and the panel stays open.
    Form->LayoutRegister->setVisible(true);
    Form->ComboEditPlayers->setProperty("editText", QString());
    Form->ButtonRegisterClick(Form->ImageRegister);

    ASSERT_EQ(Dialogs->Calls.size(), 1u);
    EXPECT_EQ(Dialogs->Calls[0].Text, "Please enter your player name");
    EXPECT_EQ(Dialogs->Calls[0].DlgType, TMsgDlgType::mtError);
    EXPECT_EQ(Dialogs->Calls[0].Buttons, TMsgDlgButtons::mbOK);
    EXPECT_EQ(Dialogs->Calls[0].DefaultButton, TMsgDlgBtn::mbOK);
    EXPECT_TRUE(Stub.Requests().empty());
    EXPECT_TRUE(Form->LayoutRegister->isVisible());
}

TEST_F(ConnectTest, FailedRegistrationKeepsNameIdAndPanel)
{
    Form->SetPlayerName(QStringLiteral("Old"));
    Form->SetPlayerID(4);
    Form->LayoutRegister->setVisible(true);
    // Both an HTTP 500 error and a 200 reply with an empty result count as failures: the old name,
    // id and panel stay, and exactly one "Form Vant Server " line is logged each time.
    for (const TScriptedReply &reply : {TScriptedReply{500, R"({"error":"The name Ann is in use on another machine"})"},
                                        TScriptedReply{200, R"({"result":[]})"}}) {
        SCOPED_TRACE(reply.Body);
        Log.Clear();
        Replies["RegisterPlayer"] = reply;
        Form->ComboEditPlayers->setProperty("editText", QStringLiteral("Ann"));
        Form->ButtonRegisterClick(Form->ImageRegister);

        EXPECT_EQ(Form->PlayerName(), "Old");
        EXPECT_EQ(Form->PlayerID(), 4);
        EXPECT_TRUE(Form->LayoutRegister->isVisible());
        const QStringList lines = Lines(QStringLiteral("Form Vant Server "));
        EXPECT_EQ(lines.size(), 1) << Joined(lines);
    }
    // Only the two registration attempts reach the stub; a failed registration sends no
    // PlayerUpdate.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"RegisterPlayer", "RegisterPlayer"})) << "no table update";
}

// ---- push callbacks ----

TEST_F(ConnectTest, RegisterCallbacksTurnsTheLightGreenBeforeTheServerAnswers)
{
    ShowForm();
    ASSERT_EQ(Light(), Red);
    // The light turns green and the watchdog stays off at once, before the channel's connection
    // attempt to the closed port has failed.
    Form->RegisterCallbacks();

    EXPECT_EQ(Light(), Green);
    EXPECT_FALSE(Form->TimerServerWatchdog->property("running").toBool());
    const QString registered =
        QStringLiteral("VantClient Registered %1 Host 127.0.0.1").arg(Form->ClientID());
    EXPECT_EQ(Form->LabelStatus->property("text").toString(), registered);
    const QString channelError = QStringLiteral("Vant Client DS Callback Channel Error ");
    // The channel error lines are left out, since they may or may not have arrived yet; the
    // remaining lines are exactly the two registration lines, in order.
    EXPECT_EQ(LinesBut(channelError), (QStringList{"VantClient Registering Callback", registered}));

    // A second registration while registered only says so.
    Log.Clear();
    // A second call while registered logs only the registering line, with no second "Registered"
    // line.
    Form->RegisterCallbacks();
    EXPECT_EQ(LinesBut(channelError), QStringList{"VantClient Registering Callback"});

    // The tunnel to the closed port fails: one more kind of line, and the
    // light turns red while the channel is down; the callbacks stay
    // registered, so the watchdog stays off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Lines(channelError).isEmpty(); }, 10000));
    // The error line is longer than its prefix, so a reason follows it.
    EXPECT_GT(Lines(channelError).front().size(), channelError.size()) << "the line carries the reason";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Light() == Red; }, 10000));
    EXPECT_FALSE(Form->TimerServerWatchdog->property("running").toBool());

    Log.Clear();
    // Unregistering logs one line naming the client's Update manager, and the light is red.
    Form->UnregisterCallbacks();
    EXPECT_EQ(Light(), Red);
    EXPECT_EQ(LinesBut(channelError),
              QStringList{QStringLiteral("Vant Client Unregistering Client ") + Form->ClientID() + "-Update"});

    // Unregistered already: nothing at all.
    Log.Clear();
    // A second unregister while unregistered logs nothing outside the channel errors.
    Form->UnregisterCallbacks();
    EXPECT_TRUE(LinesBut(channelError).isEmpty()) << Joined(Log.Texts());

    // Registering again works: the managers forgot the old callbacks.
    Form->RegisterCallbacks();
    EXPECT_EQ(Light(), Green);
    // Registering again after unregistering yields no "VantClient Registration" failure line, so
    // the earlier callbacks are no longer held by the managers.
    EXPECT_TRUE(Lines(QStringLiteral("VantClient Registration")).isEmpty()) << Joined(Log.Texts());
}

TEST_F(ConnectTest, RefusedUpdateCallbackIsReportedAndKeepsTheLightRed)
{
    ShowForm();
    // The manager already holds a callback of that name.
    ASSERT_TRUE(Form->DSChannelVantUpdate->RegisterCallback(
        QString(), new TVantCallback(QStringLiteral("VantUpdate"), *Form)));
    Form->RegisterCallbacks();

    // On refusal the light stays red, the watchdog runs, and one failure line names the client id.
    EXPECT_EQ(Light(), Red);
    EXPECT_TRUE(Form->TimerServerWatchdog->property("running").toBool());
    EXPECT_EQ(Lines(QStringLiteral("VantClient Registration Failed ")),
              QStringList{QStringLiteral("VantClient Registration Failed ") + Form->ClientID()});
}

TEST_F(ConnectTest, CallbackQueuesTheUpdateAndAnswersTrue)
{
    TVantCallback callback(QStringLiteral("VantUpdate"), *Form);
    EXPECT_EQ(callback.Name(), "VantUpdate");
    // Executing the callback with an update event answers JSON true.
    EXPECT_EQ(callback.Execute(vantjson::Parse(R"({"event":"update"})")), TJSONValue(true));
}

// ---- discovery: the announcement ----

TEST_F(ConnectTest, AnnouncementPointsRestAndChannelsAtTheHostAndShowsThePanel)
{
    ShowForm();
    // Only members whose key begins with lowercase "player" and that carry a name are listed:
    // player1 gives Ann and "players" gives Di, while Player2 (capital P), count (wrong key) and
    // player5 (no name) are skipped.
    Replies["Players"] = {200, R"({"result":[{"player1":{"name":"Ann","id":1},"Player2":{"name":"Bob","id":2},)"
                               R"("count":{"name":"Cy"},"players":{"name":"Di","id":4},"player5":{"id":5}}]})"};
    // The host starts as "localhost", so the check below shows that the announcement moved it to
    // 127.0.0.1.
    Form->DSRestConnection1->SetHost(QStringLiteral("localhost"));
    Announce(Announcement());

    EXPECT_EQ(Form->DSRestConnection1->Host(), "127.0.0.1");
    EXPECT_EQ(Form->DSRestConnection1->Port(), Stub.Port());
    EXPECT_EQ(NameBoxItems(), (QStringList{"Ann", "Di"})) << "only members named player..., with a name";
    EXPECT_EQ(Form->ComboEditPlayers->property("editText").toString(), "") << "no name is picked for the player";
    EXPECT_TRUE(Form->LayoutRegister->isVisible());
    EXPECT_EQ(Light(), Green);
    // Fetching the players and redrawing the table are the only two calls; the status line ends
    // with the "Registered" text because registration writes it after the "Found" line.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Players", "PlayerUpdate"}));
    const QString found = QStringLiteral("Vant Client Found Server at 127.0.0.1:%1").arg(Stub.Port());
    EXPECT_TRUE(Form->LabelStatus->property("text").toString().startsWith("VantClient Registered "))
        << "registering writes the status line after the found line";
    EXPECT_EQ(Lines(QStringLiteral("Vant Client Received ")),
              QStringList{QStringLiteral("Vant Client Received ") + Announcement()});
    EXPECT_EQ(Lines(QStringLiteral("Vant Client Found ")), QStringList{found});
    EXPECT_TRUE(Lines(QStringLiteral("Vant Client Exception")).isEmpty()) << Joined(Log.Texts());

    // A second announcement while registered: unregister, register, panel again.
    Form->LayoutRegister->setVisible(false);
    Log.Clear();
    Announce(Announcement());
    EXPECT_EQ(Lines(QStringLiteral("Vant Client Unregistering Client ")).size(), 1);
    EXPECT_EQ(Lines(QStringLiteral("VantClient Registered ")).size(), 1);
    EXPECT_EQ(Light(), Green);
    EXPECT_TRUE(Form->LayoutRegister->isVisible());
}

// A name longer than a label shows is cut in the list only: a pick puts it
// whole into the box.
TEST_F(ConnectTest, ALongKnownNameIsPickedWhole)
{
    ShowForm();
    const std::string longName(300, 'Z');
    Replies["Players"] = {200, R"({"result":[{"player1":{"name":")" + longName + R"(","id":1}}]})"};
    Announce(Announcement());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->LayoutRegister->isVisible(); }, 10000));
    QQuickItem *box = Form->ComboEditPlayers;
    // The arrow is taken to be the square at the right end of the box, so its centre lies half the
    // box height in from the right edge, halfway down.
    const QPointF arrow = box->mapToScene(QPointF(box->width() - box->height() / 2, box->height() / 2));
    QTest::mouseClick(Form->Window(), Qt::LeftButton, {}, arrow.toPoint());
    QQuickItem *names = box->findChild<QQuickItem *>(QStringLiteral("NameBoxList"))
                            ->findChild<QQuickItem *>(QStringLiteral("NameBoxNames"));
    QQuickItem *row = nullptr;
    // Rows are created when the list is next polished, so itemAtIndex is polled until row 0
    // exists.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QMetaObject::invokeMethod(names, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0));
        return row != nullptr;
    }, 10000));
    // The accessible name of the row holds fewer than 300 characters, while the pick below must
    // still put all 300 into the box.
    EXPECT_LT(row->property("Accessible.name").toString().size(), 300);
    QTest::mouseClick(Form->Window(), Qt::LeftButton, {},
                      row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    EXPECT_EQ(box->property("editText").toString().toStdString(), longName);
}

// The names the server knows stand under the name box's arrow: picked with
// the pointer, stepped through with Up and Down, or picked from the opened
// list with the keys; Return then registers the name in the box.
TEST_F(ConnectTest, AKnownNameIsPickedFromTheNameBoxWithThePointerOrTheKeys)
{
    ShowForm();
    Replies["Players"] = {200, R"({"result":[{"player1":{"name":"Ann","id":1},"player2":{"name":"Bob","id":2}}]})"};
    Replies["RegisterPlayer"] = {200, R"({"result":["3"]})"};
    Announce(Announcement());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->LayoutRegister->isVisible(); }, 10000));
    QQuickItem *box = Form->ComboEditPlayers;
    QQuickItem *list = box->findChild<QQuickItem *>(QStringLiteral("NameBoxList"));
    ASSERT_NE(list, nullptr);
    // Reads the box's edit text; key() sends one key press, with optional modifiers, to the
    // window.
    const auto text = [&] { return box->property("editText").toString(); };
    const auto key = [&](int AKey, Qt::KeyboardModifiers AModifiers = {}) {
        QTest::keyClick(Form->Window(), Qt::Key(AKey), AModifiers);
    };

    // The pointer: the arrow opens the list over the Register button; a click
    // on a name there (Bob's row covers the button) picks it, registers
    // nothing and leaves the keys in the box.
    const QPointF arrow = box->mapToScene(QPointF(box->width() - box->height() / 2, box->height() / 2));
    QTest::mouseClick(Form->Window(), Qt::LeftButton, {}, arrow.toPoint());
    ASSERT_TRUE(list->isVisible());
    // The rows are made when the list is next polished, before it is drawn.
    QQuickItem *names = list->findChild<QQuickItem *>(QStringLiteral("NameBoxNames"));
    ASSERT_NE(names, nullptr);
    QQuickItem *bobRow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QMetaObject::invokeMethod(names, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, bobRow), Q_ARG(int, 1));
        return bobRow != nullptr;
    }, 10000));
    QTest::mouseClick(Form->Window(), Qt::LeftButton, {},
                      bobRow->mapToScene(QPointF(bobRow->width() / 2, bobRow->height() / 2)).toPoint());
    EXPECT_EQ(text(), "Bob");
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(Form->LayoutRegister->isVisible());
    // After a pick by pointer, the keyboard focus is in the box's text field, so the key presses
    // below reach the box.
    ASSERT_TRUE(box->property("contentItem").value<QQuickItem *>()->hasActiveFocus());

    // The keys: Up and Down step through the names; F4 opens the list, where
    // Up and Down move the mark and Return picks; Escape closes it unpicked.
    key(Qt::Key_Up);
    EXPECT_EQ(text(), "Ann");
    key(Qt::Key_Down);
    EXPECT_EQ(text(), "Bob");
    // Alt+Down opens the list; Escape closes it and leaves the text as it was.
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(list->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(text(), "Bob");
    // F4 opens the list, Up moves the mark to Ann, and Return picks her without registering; only
    // the second Return registers the name in the box.
    key(Qt::Key_F4);
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(text(), "Ann");
    EXPECT_TRUE(Form->LayoutRegister->isVisible()) << "picking is not registering";
    key(Qt::Key_Return);
    EXPECT_EQ(Form->PlayerName(), "Ann");
    EXPECT_FALSE(Form->LayoutRegister->isVisible());
}

TEST_F(ConnectTest, AnnouncedPortMovesRestButChannelsStayOnTheirTcpIpPort)
{
    // A window as it is made: the channels on "211" over "tcp/ip".
    TFormRenderGame fresh;
    // The Application member is present but its value is not checked. The REST connection takes
    // the announced host and port, while channels over "tcp/ip" take only the host and stay on
    // port "211".
    fresh.IdUDPServer1UDPRead(nullptr, R"({"Application":1,"Host":"127.0.0.1","Port":16000})", {});
    EXPECT_EQ(fresh.DSRestConnection1->Host(), "127.0.0.1");
    EXPECT_EQ(fresh.DSRestConnection1->Port(), 16000);
    for (auto *manager : {fresh.DSChannelVantUpdate.get(), fresh.DSChannelVantComm.get()}) {
        EXPECT_EQ(manager->DSHostname(), "127.0.0.1");
        EXPECT_EQ(manager->DSPort(), "211");
    }
    // Only a channel over "http" follows the announced port.
    fresh.DSChannelVantComm->SetCommunicationProtocol(QStringLiteral("http"));
    fresh.IdUDPServer1UDPRead(nullptr, R"({"Application":1,"Host":"127.0.0.1","Port":16001})", {});
    EXPECT_EQ(fresh.DSChannelVantComm->DSPort(), "16001");
    EXPECT_EQ(fresh.DSChannelVantUpdate->DSPort(), "211");
}

TEST_F(ConnectTest, AnAnnouncementIsReadAsUtf8TextSoABadByteInAnIgnoredMemberDoesNotDropIt)
{
    ShowForm();
    Replies["Players"] = {200, R"({"result":[{}]})"};
    // A byte that is no UTF-8 in the Application member, which is not read.
    const QByteArray datagram = QByteArray(R"({"Application":"Vant)") + '\xFF' +
                                R"(Server","Host":"127.0.0.1","Port":)" + QByteArray::number(Stub.Port()) + "}";
    Announce(datagram);
    EXPECT_EQ(Form->DSRestConnection1->Port(), Stub.Port());
    EXPECT_TRUE(Form->LayoutRegister->isVisible());
    EXPECT_EQ(Lines(QStringLiteral("Vant Client Received ")),
              QStringList{QStringLiteral("Vant Client Received ") + QString::fromUtf8(datagram)});
}

TEST_F(ConnectTest, DatagramsThatAreNotAnnouncementsOnlyLogTheirText)
{
    ShowForm();
    // Plain text, an object without Application, an array, and a truncated object are each logged
    // once and cause nothing else: no request and no panel.
    for (const QByteArray &datagram : {QByteArray("Hello"), QByteArray(R"({"Host":"127.0.0.1","Port":1})"),
                                       QByteArray(R"(["Application"])"), QByteArray("{\"Application\"")}) {
        Log.Clear();
        Announce(datagram);
        EXPECT_EQ(Log.Texts(), QStringList{QStringLiteral("Vant Client Received ") + QString::fromUtf8(datagram)});
    }
    EXPECT_TRUE(Stub.Requests().empty());
    EXPECT_FALSE(Form->LayoutRegister->isVisible());
}

TEST_F(ConnectTest, BrokenAnnouncementUnregistersAndKeepsTheOldRestHost)
{
    ShowForm();
    struct TCase
    {
        QByteArray Datagram;
        QString Error;
    };
    // A missing Host or Port is reported as invalid JSON. A non-numeric Port, the out-of-range
    // port 70000 and a host containing '/' and '?' each give a different exception line.
    for (const TCase &c :
         {TCase{R"({"Application":1,"Port":16001})", QStringLiteral("Vant Client Exception Vant Client Invalid JSON ")},
          {R"({"Application":1,"Host":"10.0.0.9"})", QStringLiteral("Vant Client Exception Vant Client Invalid JSON ")},
          {R"({"Application":1,"Host":"10.0.0.9","Port":"x"})", QStringLiteral("Vant Client Exception ")},
          {R"({"Application":1,"Host":"10.0.0.9","Port":70000})", QStringLiteral("Vant Client Exception ")},
          {R"({"Application":1,"Host":"evil/x?y","Port":16001})", QStringLiteral("Vant Client Exception ")}}) {
        SCOPED_TRACE(c.Datagram.toStdString());
        // Registering before each case makes the unregister visible: the light turns red even
        // though the announcement is then rejected.
        Form->RegisterCallbacks();
        ASSERT_EQ(Light(), Green);
        Log.Clear();
        Announce(c.Datagram);

        EXPECT_EQ(Light(), Red) << "already unregistered when rejected";
        // A rejected announcement leaves the REST host and port, and the channel host, as they
        // were.
        EXPECT_EQ(Form->DSRestConnection1->Host(), "127.0.0.1");
        EXPECT_EQ(Form->DSRestConnection1->Port(), Stub.Port());
        EXPECT_EQ(Form->DSChannelVantUpdate->DSHostname(), "127.0.0.1");
        const QStringList errors = Lines(QStringLiteral("Vant Client Exception "));
        ASSERT_EQ(errors.size(), 1) << Joined(Log.Texts());
        EXPECT_TRUE(errors[0].startsWith(c.Error)) << errors[0].toStdString();
        EXPECT_FALSE(Form->LayoutRegister->isVisible());
    }
    EXPECT_TRUE(Stub.Requests().empty());
}

TEST_F(ConnectTest, PlayersThatIsNotAnObjectIsRejectedAfterReregistering)
{
    ShowForm();
    Form->ComboEditPlayers->setProperty("model", QStringList{"Old"});
    // The result holds an array where an object is expected. The callbacks are registered again
    // first, then the value is rejected with one exception line, the model is left as it was, and
    // no table update follows.
    Replies["Players"] = {200, R"({"result":[[{"name":"Ann"}]]})"};
    Announce(Announcement());

    EXPECT_EQ(Light(), Green) << "the callbacks were registered again first";
    EXPECT_EQ(NameBoxItems(), QStringList{"Old"});
    EXPECT_FALSE(Form->LayoutRegister->isVisible());
    EXPECT_EQ(Calls(), std::vector<std::string>{"Players"}) << "no table update";
    EXPECT_EQ(Lines(QStringLiteral("Vant Client Exception ")).size(), 1) << Joined(Log.Texts());

    // No value at all leaves the items as they were and goes on.
    Replies["Players"] = {200, R"({"result":[]})"};
    Announce(Announcement());
    EXPECT_EQ(NameBoxItems(), QStringList{"Old"});
    EXPECT_TRUE(Form->LayoutRegister->isVisible());
}

// ---- discovery: the socket ----

TEST_F(ConnectTest, HelloGoesToTheDiscoveryPortFromTheBoundPort)
{
    Replies["Players"] = {200, R"({"result":[{}]})"};
    QUdpSocket server;
    // Binding to port 0 gives a free port, which becomes the discovery port the window sends its
    // "Hello" to when shown.
    ASSERT_TRUE(server.bind(QHostAddress::AnyIPv4, 0));
    Form->DiscoveryPort = server.localPort();
    Form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingDatagrams(); }, 5000));
    QHostAddress sender;
    quint16 senderPort = 0;
    QByteArray data(64, '\0');
    data.resize(server.readDatagram(data.data(), data.size(), &sender, &senderPort));
    EXPECT_EQ(data, "Hello");
    // The window's UDP port is drawn from 15000 to 15899 and can fall lower when the drawn port is
    // taken, so the lower bound sits below 15000; the sender port is the port the window is bound
    // to.
    EXPECT_GE(senderPort, 14982);
    EXPECT_LE(senderPort, 15899);
    EXPECT_EQ(Form->IdUDPServer1->Bindings.front().Port, senderPort);
    EXPECT_EQ(Lines(QStringLiteral("Vant Client Sending Hello")),
              QStringList{QStringLiteral("Vant Client Sending Hello to %1").arg(server.localPort())});
    EXPECT_EQ(Form->LabelStatus->property("text").toString(), "Pinged server");

    // The server's answer reaches the read handler on the main thread.
    server.writeDatagram(Announcement(), sender, senderPort);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->LayoutRegister->isVisible(); }, 5000));

    // The watchdog pings only while unregistered; the icon always.
    Form->UnregisterCallbacks();
    Log.Clear();
    Form->TimerServerWatchdogTimer(Form->TimerServerWatchdog);
    EXPECT_EQ(Lines(QStringLiteral("Vant Client Sending Hello")).size(), 1);
    Form->RegisterCallbacks();
    Log.Clear();
    Form->TimerServerWatchdogTimer(Form->TimerServerWatchdog);
    EXPECT_TRUE(Lines(QStringLiteral("Vant Client Sending Hello")).isEmpty());
    Form->Image1Click(Form->Image1);
    EXPECT_EQ(Lines(QStringLiteral("Vant Client Sending Hello")).size(), 1);
}

TEST_F(ConnectTest, TakenStartPortFallsToTheNextLowerWithOneBindErrorLine)
{
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::AnyIPv4, 0));
    Form->DiscoveryPort = listener.localPort();
    // The start port the set-up will draw, held by someone else.
    const std::uint64_t seed = 12345;
    TRandom::SetSeed(seed);
    const int start = 15000 + TRandom::Random(900);
    TRandom::SetSeed(seed);
    QUdpSocket taker;
    ASSERT_TRUE(taker.bind(QHostAddress::AnyIPv4, start));
    Form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->IdUDPServer1->Bindings.empty(); }, 5000));

    // The taken start port makes the bind fall to the port one below it. One bind error line ends
    // with the taken port, and one status line reads "Bound." right after the exception prefix.
    EXPECT_EQ(Form->IdUDPServer1->Bindings.front().Port, start - 1);
    const QStringList errors = Lines(QStringLiteral("VantClient UDP Bind error "));
    ASSERT_EQ(errors.size(), 1) << Joined(Log.Texts());
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral(" %1").arg(start))) << errors[0].toStdString();
    EXPECT_EQ(Lines(QStringLiteral("Vant Client Exception")), QStringList{"Vant Client ExceptionBound."});
    EXPECT_TRUE(QTest::qWaitFor([&] { return listener.hasPendingDatagrams(); }, 5000));
}

TEST_F(ConnectTest, SocketEventsAreLoggedAsTheyCome)
{
    // The exception message and the status text are each appended straight after the "Vant Client
    // Exception" prefix, with no separator, in the order the events came.
    Form->IdUDPServer1UDPException(Form->IdUDPServer1.get(), {}, QStringLiteral("Connection refused"),
                                   QStringLiteral("EIdSocketError"));
    Form->IdUDPServer1Status(Form->IdUDPServer1.get(), 1, QStringLiteral("Disconnected."));
    EXPECT_EQ(Log.Texts(), (QStringList{"Vant Client ExceptionConnection refused", "Vant Client ExceptionDisconnected."}));
}
