// One HTTP exchange on a raw socket, from a chosen loopback address: the
// tests' way of being another machine on the network.
#pragma once

#include <QByteArray>
#include <QHostAddress>

struct THttpReply
{
    int Status = 0;  // 0: no reply (connection closed or timed out)
    QByteArray Body;
};

// Sends raw bytes to the port on loopback and reads one HTTP reply; the
// request comes from AFrom (another loopback address is another machine).
THttpReply HttpExchange(quint16 port, const QByteArray &request, const QHostAddress &from = QHostAddress::LocalHost);
