// A push hub for tests: a WebSocket server on loopback that speaks the push
// channel messages, records what clients send and pushes on demand.
#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QPointer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>
#include <vector>

// The hub plays the server, so it reads and writes with the server's JSON.
using TWireJson = nlohmann::ordered_json;

class PushHub
{
public:
    struct Received
    {
        QWebSocket *From;
        TWireJson Message;
    };

    // Listens on APort (0: any free port); fails the test when it cannot.
    explicit PushHub(quint16 APort = 0) { Start(APort); }
    ~PushHub() { Stop(); }

    void Start(quint16 APort);
    // Closes the listener and every connection.
    void Stop();

    quint16 Port() const { return FPort; }
    int OpenConnections() const;
    const std::vector<Received> &Messages() const { return FMessages; }
    void ClearMessages() { FMessages.clear(); }
    QStringList RequestQueries() const { return FQueries; }

    // Messages of one type, in the order received.
    std::vector<TWireJson> OfType(const std::string &AType) const;
    // Waits until a message of that type satisfying APred has come in.
    bool WaitFor(const std::string &AType, const std::function<bool(const TWireJson &)> &APred = {}, int ATimeoutMs = 5000) const;

    void SendToAll(const TWireJson &AMessage);
    // Sends a text as it is, JSON or not.
    void SendTextToAll(const QString &AText);

private:
    std::unique_ptr<QWebSocketServer> FServer;
    QList<QPointer<QWebSocket>> FClients;
    std::vector<Received> FMessages;
    QStringList FQueries;
    quint16 FPort = 0;
};
