/*
 * Builds the two test clients, one a window whose discovery and push ports point at a given test
 * server and one a bare REST proxy aimed at its HTTP port.
 */
#include "E2eFixture.h"

#include "net/TDSClientCallbackChannelManager.h"

#include <QQuickStyle>

std::unique_ptr<TFormRenderGame> MakeClientWindow(const TServerPorts &APorts)
{
    // The static's initialiser runs only on the first call, so the style is set once per process.
    static const bool basicStyle = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    (void)basicStyle;
    auto form = std::make_unique<TFormRenderGame>();
    form->DiscoveryPort = APorts.Discovery;
    for (TDSClientCallbackChannelManager *manager : {form->DSChannelVantUpdate.get(), form->DSChannelVantComm.get()})
        manager->SetDSPort(QString::number(APorts.Push));
    return form;
}

// FConnection is declared before FProxy, so it is built first and the proxy can bind to it.
TBareClient::TBareClient(const TServerPorts &APorts) : FProxy(FConnection)
{
    FConnection.SetHost(QStringLiteral("127.0.0.1"));
    FConnection.SetPort(APorts.Http);
}
