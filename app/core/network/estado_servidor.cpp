/*
 * Tracks whether the server answers, changing state only on a transition so each signal fires once
 * per change. While it does not answer, a single-shot timer spaces the checks: each failed check
 * restarts it, so the next starts one interval after the last one ended, and any reply stops it.
 */
#include "core/network/estado_servidor.h"

#include "core/registro.h"

EstadoServidor::EstadoServidor(std::chrono::milliseconds intervalo, Sondear sondear, QObject* parent)
    : QObject(parent), sondear_(std::move(sondear))
{
    timer_.setSingleShot(true);
    timer_.setInterval(intervalo);
    connect(&timer_, &QTimer::timeout, this, &EstadoServidor::sondearAhora);
}

EstadoServidor::~EstadoServidor() = default;

void EstadoServidor::registrarRespuesta()
{
    if (responde_) return;
    responde_ = true;
    sondeando_ = false;
    timer_.stop();
    qCInfo(lcRed) << "el servidor volvió a responder";
    Q_EMIT volvio();
}

void EstadoServidor::registrarSinRespuesta()
{
    if (!responde_) return;
    responde_ = false;
    qCInfo(lcRed) << "el servidor no responde; los llamados con camino sin conexión no lo esperan";
    // A check already running restarts the timer itself through sondeoSinRespuesta when it ends.
    if (!sondeando_) timer_.start();
    Q_EMIT dejoDeResponder();
}

void EstadoServidor::sondeoSinRespuesta()
{
    sondeando_ = false;
    if (!responde_) timer_.start();
}

void EstadoServidor::sondearAhora()
{
    if (responde_ || sondeando_ || !sondear_) return;
    timer_.stop();
    sondeando_ = true;
    sondear_();
}
