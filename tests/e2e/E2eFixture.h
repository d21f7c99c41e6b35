// Shared pieces of the end-to-end tests (and the app benchmarks): the real
// vant-server as a child process on ports chosen free for each test, the
// client window offscreen pointed at that server, and a bare method proxy
// that plays "another client". Run inside scripts/in-netns.
//
// Ports: the window broadcasts "Hello" to its DiscoveryPort and opens its
// push channels on DSPort; both are set to the test server's ports here, so
// test programs running side by side never meet on 15999, 16000 or 211.
#pragma once

#include "app/uVantRenderGame.h"
#include "net/ClientClassesUnitREST.h"
#include "net/TDSRestConnection.h"
#include "tests/common/ServerProcess.h"

#include <QString>
#include <QStringList>
#include <memory>

// The client window, loaded hidden, pointed at the server's discovery and
// push ports; Show() starts discovery as in the program.
std::unique_ptr<TFormRenderGame> MakeClientWindow(const TServerPorts &APorts);

// A second client without a window: the method proxy on its own REST
// connection to the server.
class TBareClient
{
public:
    explicit TBareClient(const TServerPorts &APorts);
    TServerMethods1Client &Server() { return FProxy; }

private:
    TDSRestConnection FConnection;
    TServerMethods1Client FProxy;
};
