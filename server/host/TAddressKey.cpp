/*
 * Turns a peer address into the key that seat ownership is checked against, merging every loopback
 * address into one key unless loopback machines are kept apart, and tells which keys belong to the
 * server.
 */
#include "server/host/TAddressKey.h"

#include <QHostAddress>

namespace {

const QString Loopback = QStringLiteral("loopback");

// The address as plain text: IPv4 for IPv4-mapped IPv6, without a scope.
QString Plain(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    if (isIPv4)
        return QHostAddress(ipv4).toString();
    QHostAddress plain(address);
    plain.setScopeId(QString());
    return plain.toString();
}

} // namespace

QString TMachineKeys::KeyOf(const QHostAddress &address) const
{
    if (address.isLoopback() && !LoopbackMachines)
        return Loopback;
    return Plain(address);
}

bool TMachineKeys::IsServerMachine(const QString &key) const
{
    if (key == ServerAddressKey())
        return true;
    return LoopbackMachines ? key == QLatin1String("127.0.0.1") || key == QLatin1String("::1") : key == Loopback;
}

QString ServerAddressKey()
{
    return QStringLiteral("server");
}
