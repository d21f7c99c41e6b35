// Server discovery: the "Hello" broadcast and the server's announcement.
#include "app/uVantRenderGame.h"

#include "log/LoggingUnit.h"
#include "net/ClientClassesUnitREST.h"
#include "net/TDSClientCallbackChannelManager.h"
#include "net/TDSRestConnection.h"
#include "net/TIdUDPServer.h"
#include "net/TServerProbe.h"
#include "platform/TRandom.h"
#include "platform/TShownText.h"

#include <QStringList>

namespace {

constexpr int FirstDiscoveryPort = 15000;
constexpr int DiscoveryPortChoices = 900;
constexpr int BindAttempts = 19;

// Points the REST connection at AHost:APort, or, when either is refused,
// leaves it at the host and port it had.
void PointRestConnection(TDSRestConnection &AConnection, const QString &AHost, int APort)
{
    const QString oldHost = AConnection.Host();
    const int oldPort = AConnection.Port();
    try {
        AConnection.SetHost(AHost);
        AConnection.SetPort(APort);
    } catch (...) {
        AConnection.SetHost(oldHost);
        AConnection.SetPort(oldPort);
        throw;
    }
}

// The known player names of a Players result: the "name" of each member
// whose name begins with "player" (case-sensitive), in document order,
// whole.
QStringList PlayerNames(const TJSONValue &APlayers)
{
    if (!APlayers.IsObject())
        throw EJSONError("The player list is not a JSON object");
    QStringList names;
    for (const auto &[key, value] : APlayers.Members())
        if (key.starts_with("player"))
            if (const TJSONValue *name = value.Find("name"))
                names.append(vantjson::ValueText(*name));
    return names;
}

// The server an announcement names; none for a datagram that is no
// announcement or names no usable host and port.
struct TNamedServer
{
    QString Host;
    int Port = 0;
};

std::optional<TNamedServer> NamedServer(const QByteArray &AData, bool &AIsAnnouncement)
{
    AIsAnnouncement = false;
    try {
        const TJSONValue announcement = vantjson::Parse(QString::fromUtf8(AData).toStdString());
        AIsAnnouncement = announcement.Find("Application") != nullptr;
        const TJSONValue *host = announcement.Find("Host");
        const TJSONValue *port = announcement.Find("Port");
        if (!AIsAnnouncement || !host || !host->IsString() || !port)
            return std::nullopt;
        return TNamedServer{QString::fromStdString(host->Text()), vantjson::ReadInteger(*port)};
    } catch (const EJSONError &) {
        return std::nullopt;
    }
}

} // namespace

void TFormRenderGame::SetFixedServer(const QString &AHost, int APort)
{
    FFixedServer = QStringLiteral("%1:%2").arg(AHost.contains(u':') ? u'[' + AHost + u']' : AHost).arg(APort);
    FFixedAnnouncement = QByteArray::fromStdString(
        TJSONValue::Object({{"Application", TJSONValue::String(QStringLiteral("command line"))},
                            {"Host", TJSONValue::String(AHost)},
                            {"Port", TJSONValue::Integer(APort)}})
            .Dump());
}

void TFormRenderGame::SetUpDiscoverySocket()
{
    if (!FFixedAnnouncement.isEmpty()) {
        // Nothing to bind: no broadcast is ever sent. The answer comes once
        // the show handler has ended, as a datagram's would.
        QMetaObject::invokeMethod(
            this, [this] { TExceptionGuard::Run(IdUDPServer1.get(), [this] { PingServer(); }); }, Qt::QueuedConnection);
        return;
    }
    int port = FirstDiscoveryPort + TRandom::Random(DiscoveryPortChoices);
    IdUDPServer1->Bindings = {TIdSocketHandle{}};
    IdUDPServer1->Bindings.front().IP = QStringLiteral("0.0.0.0");
    for (int attempt = 0; attempt < BindAttempts; ++attempt) {
        IdUDPServer1->Bindings.front().Port = static_cast<quint16>(port);
        try {
            IdUDPServer1->SetActive(true);
            break;
        } catch (const std::exception &E) {
            TLogging::LogI(QStringLiteral("VantClient UDP Bind error %1 %2").arg(QString::fromUtf8(E.what())).arg(port));
            --port;
        }
    }
    // A failed first broadcast is logged; the show handler goes on.
    TExceptionGuard::Run(IdUDPServer1.get(), [this] { PingServer(); });
}

void TFormRenderGame::PingServer()
{
    if (!FFixedAnnouncement.isEmpty()) {
        IdUDPServer1UDPRead(IdUDPServer1.get(), FFixedAnnouncement, TIdSocketHandle{});
        return;
    }
    TLogging::LogI(QStringLiteral("Vant Client Sending Hello to %1").arg(DiscoveryPort));
    IdUDPServer1->Broadcast(QByteArrayLiteral("Hello"), DiscoveryPort);
    LabelStatus->setProperty("text", QStringLiteral("Pinged server"));
}

void TFormRenderGame::TimerServerWatchdogTimer(QObject *Sender)
{
    TExceptionGuard::Run(Sender, [this] {
        if (!FCallbackChannelRegistered)
            PingServer();
    });
}

void TFormRenderGame::Image1Click(QObject *Sender)
{
    TExceptionGuard::Run(Sender, [this] {
        // The player asked: an answer may take the window elsewhere.
        FFollowUntil.setRemainingTime(FollowAnswersMs);
        PingServer();
    });
}

void TFormRenderGame::AnnouncementArrived(QObject *AThread, const QByteArray &AData, const TIdSocketHandle &ABinding)
{
    TExceptionGuard::Run(AThread, [&] {
        bool isAnnouncement = false;
        const std::optional<TNamedServer> named = NamedServer(AData, isAnnouncement);
        const bool seated = !FPlayerName.isEmpty() && FCallbackChannelRegistered && FChannelsUp;
        if (!named && !(seated && isAnnouncement)) {
            // Nothing to ask a server: the handling of the Parts logs,
            // ignores or refuses it at once.
            IdUDPServer1UDPRead(AThread, AData, ABinding);
            return;
        }
        const QString where = named ? QStringLiteral("%1:%2").arg(ShownText(named->Host)).arg(named->Port)
                                    : QStringLiteral("no server");
        if (seated) {
            const QString inUse = QStringLiteral("%1:%2").arg(DSRestConnection1->Host()).arg(DSRestConnection1->Port());
            if (named && named->Host == DSRestConnection1->Host() && named->Port == DSRestConnection1->Port()) {
                TLogging::LogI(QStringLiteral("Vant Client Ignored an announcement of the server in use, %1").arg(inUse));
                return;
            }
            if (!named || FFollowUntil.hasExpired()) {
                TLogging::LogI(QStringLiteral("Vant Client Ignored an announcement of %1 while playing at %2; the "
                                              "server icon looks for servers again")
                                   .arg(where, inUse));
                return;
            }
        }
        if (seated)
            FFollowUntil = QDeadlineTimer();  // one move per click
        FWaitingAnnouncement = AData;
        ProbeNextAnnouncement();
    });
}

void TFormRenderGame::ProbeNextAnnouncement()
{
    if (FProbe->Busy() || FWaitingAnnouncement.isEmpty())
        return;
    const QByteArray data = std::exchange(FWaitingAnnouncement, QByteArray());
    bool isAnnouncement = false;
    const std::optional<TNamedServer> named = NamedServer(data, isAnnouncement);
    if (!named)
        return;
    FProbe->Probe(named->Host, named->Port, [this, data, named](bool AAnswered, const QString &AWhyNot) {
        TExceptionGuard::Run(IdUDPServer1.get(), [&] {
            if (!AAnswered)
                TLogging::LogI(QStringLiteral("Vant Client Ignored an announcement of %1:%2: %3")
                                   .arg(ShownText(named->Host))
                                   .arg(named->Port)
                                   .arg(ShownText(AWhyNot)));
            // A newer announcement came meanwhile: only the newest counts.
            if (!FWaitingAnnouncement.isEmpty())
                ProbeNextAnnouncement();
            else if (AAnswered)
                IdUDPServer1UDPRead(IdUDPServer1.get(), data, TIdSocketHandle{});
        });
    });
}

void TFormRenderGame::IdUDPServer1UDPRead(QObject *AThread, const QByteArray &AData,
                                          const TIdSocketHandle & /*ABinding*/)
{
    TExceptionGuard::Run(AThread, [&] {
        try {
            const QString text = QString::fromUtf8(AData);
            TLogging::LogI(QStringLiteral("Vant Client Received ") + text);
            // The text, not the raw bytes, is parsed: a byte that is not
            // UTF-8 reads as U+FFFD, as it does in the log line.
            TJSONValue announcement;
            try {
                announcement = vantjson::Parse(text.toStdString());
            } catch (const EJSONError &) {
                return;
            }
            if (!announcement.Find("Application"))
                return;

            UnregisterCallbacks();
            const TJSONValue *hostValue = announcement.Find("Host");
            const TJSONValue *portValue = announcement.Find("Port");
            if (!hostValue || !portValue)
                throw EJSONError((QStringLiteral("Vant Client Invalid JSON ") + text).toStdString());
            if (!hostValue->IsString())
                throw EJSONError("The announced Host is not a text");
            const QString host = QString::fromStdString(hostValue->Text());
            const int port = vantjson::ReadInteger(*portValue);

            // The REST connection refuses a host that is not a plain name or
            // address, before it can reach the channel managers' URLs.
            PointRestConnection(*DSRestConnection1, host, port);
            for (TDSClientCallbackChannelManager *manager : {DSChannelVantUpdate.get(), DSChannelVantComm.get()}) {
                manager->SetDSHostname(host);
                if (manager->CommunicationProtocol() == QLatin1String("http"))
                    manager->SetDSPort(QString::number(port));
            }
            const QString message = QStringLiteral("Vant Client Found Server at %1:%2").arg(host).arg(port);
            TLogging::LogI(message);
            LabelStatus->setProperty("text", message);

            RegisterCallbacks();
            if (const TJSONValuePtr players = FVantServer->Players()) {
                const QStringList names = PlayerNames(*players);
                // A new item list would select its first item and put it in
                // the box; the box keeps what the player typed instead.
                const QVariant typed = ComboEditPlayers->property("editText");
                // The list shows each name as a label may; a pick takes it whole.
                QStringList shown;
                for (const QString &name : names)
                    shown.append(ShownText(name));
                ComboEditPlayers->setProperty("shownModel", shown);
                ComboEditPlayers->setProperty("model", names);
                ComboEditPlayers->setProperty("currentIndex", -1);
                ComboEditPlayers->setProperty("editText", typed);
            }
            Update(TJSONValue(true));
            LayoutRegister->setVisible(true);
            ServerAnswered();
        } catch (const std::exception &E) {
            TLogging::LogI(QStringLiteral("Vant Client Exception ") + QString::fromUtf8(E.what()));
        }
    });
}

void TFormRenderGame::ServerAnswered()
{
    FServerFound = true;
    FNoServerTimer->stop();
    if (PanelNoServer)
        PanelNoServer->setVisible(false);
}

void TFormRenderGame::ServerLost()
{
    // Once the player sits at the table, the light tells of a lost server;
    // before, nothing else would.
    if (!FServerFound || !FPlayerName.isEmpty())
        return;
    FServerFound = false;
    FNoServerTimer->start();
}

void TFormRenderGame::NoServerTimeout()
{
    if (FServerFound || !FPlayerName.isEmpty())
        return;
    QQuickItem &panel = RequiredControl(PanelNoServer, "PanelNoServer");
    panel.setProperty("fixedServer", FFixedServer);
    panel.setVisible(true);
    Announce(panel.property("title").toString());
}

void TFormRenderGame::IdUDPServer1UDPException(QObject *AThread, const TIdSocketHandle & /*ABinding*/,
                                               const QString &AMessage, const QString & /*AExceptionClass*/)
{
    TExceptionGuard::Run(AThread, [&] { TLogging::LogI(QStringLiteral("Vant Client Exception") + AMessage); });
}

void TFormRenderGame::IdUDPServer1Status(QObject *ASender, int /*AStatus*/, const QString &AStatusText)
{
    TExceptionGuard::Run(ASender, [&] { TLogging::LogI(QStringLiteral("Vant Client Exception") + AStatusText); });
}
