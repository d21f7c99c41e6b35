// The identity of the machine a request comes from. A player's seat belongs to
// the machine that registered it. Normally every loopback address (127/8, ::1
// and their IPv4-mapped forms) is one machine, the server's own, so several
// local clients share a seat's rights; IPv4 reached over IPv6 sockets matches
// plain IPv4. For tests of several machines on one computer, every loopback
// address can count as a machine of its own, 127.0.0.1 (and ::1) being the
// server's.
#pragma once

#include <QString>

class QHostAddress;

struct TMachineKeys
{
    bool LoopbackMachines = false;

    QString KeyOf(const QHostAddress &address) const;
    // True for the key of the machine the server runs on, and for the
    // server itself (its computer players).
    bool IsServerMachine(const QString &key) const;
};

// The key of the server itself: its computer players hold their seats under it.
// No request from the network ever carries it.
QString ServerAddressKey();
