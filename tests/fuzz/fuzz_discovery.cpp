// Discovery datagrams through the UDP component and the window's discovery
// handler: each input is sent on loopback to the window's discovery socket, as
// a server's announcement (or anyone's datagram) would come. The window's REST
// connection then points at a stub server on loopback, which lists Ann and Bob
// and serves a fixed document. Announcements name the port 16000; the stub
// listens on a free port, which the harness puts in its place.
// Properties: every datagram reaches the handler, which returns; the REST
// connection and both push channels point at one and the same host, a plain
// host name or address; the table drawn afterwards holds what the screen holds.
#include "tests/fuzz/FuzzForm.h"
#include "tests/fuzz/FuzzTarget.h"

#include "net/TDSClientCallbackChannelManager.h"
#include "net/TDSRestConnection.h"
#include "net/TIdUDPServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QUdpSocket>

namespace {

using vantfuzz::Check;

// A generous bound for a datagram on loopback; it only ends a hang.
constexpr int DeliveryTimeoutMs = 10000;
// The largest UDP payload over IPv4; the component reads 8192 bytes of it.
constexpr qsizetype LargestDatagram = 65507;

struct TDiscoveryHarness
{
    static constexpr vantfuzz::TApplication Application = vantfuzz::TApplication::Gui;
    static constexpr bool OpensSockets = true;

    TDiscoveryHarness()
    {
        Window.ServeDocument(R"({"playerANN":{"id":1,"mode":0,"displayname":"Ann","hand":{"count":1,"cards":[{"card":3}]}},)"
                             R"("playerBOB":{"displayname":"Bob","hand":{"count":1}},"currentplayer":"Ann",)"
                             R"("inplay":{"cards":[]},"cardsremaining":40,"cardsdead":10,"trumpcard":22})");
        TIdUDPServer &socket = *Window.Form.IdUDPServer1;
        QUdpSocket probe;
        Check(probe.bind(QHostAddress::LocalHost, 0), "a free port is found on loopback");
        socket.Bindings = {TIdSocketHandle{QStringLiteral("127.0.0.1"), probe.localPort(), {}, {}}};
        probe.close();
        socket.SetActive(true);
        socket.OnUDPRead = [this, read = socket.OnUDPRead](QObject *AThread, const QByteArray &AData,
                                                            const TIdSocketHandle &ABinding) {
            read(AThread, AData, ABinding);
            ++Handled;
        };
        // The window starts with one host for all three; the stub's is it.
        for (TDSClientCallbackChannelManager *manager :
             {Window.Form.DSChannelVantUpdate.get(), Window.Form.DSChannelVantComm.get()})
            manager->SetDSHostname(Window.Form.DSRestConnection1->Host());
        Check(Sender.bind(QHostAddress::LocalHost, 0), "the sending socket binds on loopback");
    }

    void operator()(std::string_view AInput)
    {
        QByteArray datagram(AInput.data(), static_cast<qsizetype>(AInput.size()));
        datagram.replace("16000", QByteArray::number(Window.Stub.Port()));
        datagram.truncate(LargestDatagram);
        const int handled = Handled;
        Check(Sender.writeDatagram(datagram, QHostAddress::LocalHost, Window.Form.IdUDPServer1->Bindings.front().Port) ==
                  datagram.size(),
              "the datagram is sent");
        const QDeadlineTimer deadline(DeliveryTimeoutMs);
        while (Handled == handled && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        Check(Handled == handled + 1, "the datagram reaches the handler once");

        const TFormRenderGame &form = Window.Form;
        const QString host = form.DSRestConnection1->Host();
        static const QRegularExpression plainHost(
            QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._:-]{1,253}")));
        Check(plainHost.match(host).hasMatch(), "the REST connection points at a plain host: " + host.toStdString());
        Check(form.DSChannelVantUpdate->DSHostname() == host && form.DSChannelVantComm->DSHostname() == host,
              "the push channels point at the REST connection's host");
        Window.CheckDrawn();
    }

    TFuzzForm Window;
    QUdpSocket Sender;
    int Handled = 0;
};

} // namespace

VANT_FUZZ_TARGET(discovery, TDiscoveryHarness)
