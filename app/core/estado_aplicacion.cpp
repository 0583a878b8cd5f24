/*
 * Mirrors the QGuiApplication state and re-emits its changes, adding volvioAlFrente on a return to
 * active. Without a GUI application it stays at its default active state, and only cambiar drives
 * it.
 */
#include "core/estado_aplicacion.h"

#include <QGuiApplication>

EstadoAplicacion::EstadoAplicacion(AppScope&) : EstadoAplicacion() {}

EstadoAplicacion::EstadoAplicacion()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        estado_ = QGuiApplication::applicationState();
        connect(app, &QGuiApplication::applicationStateChanged, this, &EstadoAplicacion::cambiar);
    }
}

void EstadoAplicacion::cambiar(Qt::ApplicationState estado)
{
    // A repeated report of the same state is dropped, so listeners never get duplicate signals.
    if (estado == estado_) return;
    const bool volvio = estado == Qt::ApplicationActive;
    estado_ = estado;
    Q_EMIT cambio(estado);
    if (volvio) Q_EMIT volvioAlFrente();
}
