#pragma once
// What counts as being connected, for the host's connectivity monitor: any
// kind of connection other than none, a network that reaches only the local
// site included (the server may well be on it). Header-only: the host
// compiles it without linking the application library.

#include <QNetworkInformation>
#include <QNetworkInterface>

namespace conectividad {

// An interface that can carry traffic to another machine.
inline bool interfazActiva(QNetworkInterface::InterfaceFlags flags)
{
    return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
        && !flags.testFlag(QNetworkInterface::IsLoopBack);
}

// The system's reachability as connected or not. Unknown (the system cannot
// tell) falls back to whether an interface is active.
inline bool conectado(QNetworkInformation::Reachability alcance, bool hayInterfazActiva)
{
    switch (alcance) {
    case QNetworkInformation::Reachability::Disconnected: return false;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online: return true;
    case QNetworkInformation::Reachability::Unknown: break;
    }
    return hayInterfazActiva;
}

// Whether any of the machine's interfaces is active (the polling fallback).
inline bool hayInterfazActiva()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces)
        if (interfazActiva(i.flags())) return true;
    return false;
}

}  // namespace conectividad
