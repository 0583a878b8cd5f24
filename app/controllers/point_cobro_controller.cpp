/*
 * Charges a fixed amount on a card terminal through the repository. It lists the terminals, picks
 * one or asks the user to choose, creates the charge, then polls its state on a timer until it is
 * approved, failed, cancelled or timed out. Each stage change goes through setEtapa, which emits
 * changed(). The flags consultando_, cancelando_ and activando_ keep requests from overlapping.
 * terminar emits terminado at most once, carrying the payment id, kManual or nullopt.
 */
#include "controllers/point_cobro_controller.h"

#include "core/network/api_error.h"
#include "core/tareas/lanzar.h"
#include "services/mercadopago_repository.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

namespace {
Q_LOGGING_CATEGORY(lcPoint, "korvale.point")

QString texto(const char* t)
{
    return QString::fromUtf8(t);
}
}  // namespace

PointCobroController::PointCobroController(MercadoPagoRepository& repo, qint64 monto, Tiempos tiempos, QObject* parent)
    : QObject(parent), repo_(repo), monto_(monto), tiempos_(tiempos), timer_(new QTimer(this))
{
    // Each tick polls the payment state. After tiempos_.limite ticks the charge is cancelled
    // instead.
    timer_->setInterval(tiempos_.tick);
    connect(timer_, &QTimer::timeout, this, &PointCobroController::alTick);
}

PointCobroController::PointCobroController(MercadoPagoRepository& repo, qint64 monto, QObject* parent)
    : PointCobroController(repo, monto, Tiempos(), parent)
{
}

bool PointCobroController::sondeando() const
{
    return timer_->isActive();
}

bool PointCobroController::puedeCancelar() const
{
    return etapa_ == Etapa::esperandoPago && pagoId_.has_value() && !cancelando_ && !terminado_;
}

void PointCobroController::setEtapa(Etapa etapa)
{
    etapa_ = etapa;
    Q_EMIT changed();
}

void PointCobroController::mostrarError(const QString& texto)
{
    timer_->stop();
    // An empty text falls back to kErrorGeneral.
    mensaje_ = texto.isEmpty() ? QString::fromUtf8(kErrorGeneral) : texto;
    setEtapa(Etapa::error);
}

void PointCobroController::terminar(std::optional<QString> resultado)
{
    // Guards the single emission: for example, a descartar after the approval delay has already
    // fired emits nothing more.
    if (terminado_) return;
    terminado_ = true;
    timer_->stop();
    Q_EMIT terminado(std::move(resultado));
}

void PointCobroController::detener()
{
    timer_->stop();
}

void PointCobroController::iniciar()
{
    if (iniciado_) return;
    iniciado_ = true;
    lanzar(nullptr, cargarDispositivos());
}

QCoro::Task<> PointCobroController::cargarDispositivos()
{
    QPointer<PointCobroController> self(this);
    // The repository pointer is taken before the awaits, so later steps do not reach it through
    // this.
    MercadoPagoRepository* repo = &repo_;
    setEtapa(Etapa::cargandoDispositivos);
    QList<PointDeviceModel> integrados;
    QList<PointDeviceModel> otros;
    try {
        integrados = co_await repo->listarDispositivos();
        if (!self) co_return;
        // Terminals that are not integrated are queried only when there are no integrated ones.
        if (integrados.isEmpty()) otros = co_await repo->listarDispositivosNoIntegrados();
    } catch (const std::exception&) {
        if (!self) co_return;
        qCInfo(lcPoint) << "terminales: falló la consulta";
        mostrarError(texto(kErrorDispositivos));
        co_return;
    }
    // The user may have closed the dialog while the list was loading.
    if (!self || terminado_) co_return;
    qCInfo(lcPoint) << "terminales:" << integrados.size() << "integradas," << otros.size() << "otras";
    // With 0 integrated and 0 other terminals the result is kSinTerminales. With 0 integrated and
    // 2 others, both are kept and the stage offers activating integrated mode.
    if (integrados.isEmpty()) {
        if (otros.isEmpty()) {
            mostrarError(texto(kSinTerminales));
        } else {
            noIntegrados_ = otros;
            setEtapa(Etapa::activandoModo);
        }
        co_return;
    }
    // A single integrated terminal is charged right away, with no choice shown.
    if (integrados.size() == 1) {
        lanzar(nullptr, iniciarCobro(integrados.first().id));
        co_return;
    }
    dispositivos_ = integrados;
    setEtapa(Etapa::eligiendoDispositivo);
}

void PointCobroController::elegir(const QString& terminalId)
{
    if (etapa_ != Etapa::eligiendoDispositivo || terminado_) return;
    lanzar(nullptr, iniciarCobro(terminalId));
}

void PointCobroController::activar()
{
    if (etapa_ != Etapa::activandoModo || activando_ || terminado_) return;
    lanzar(nullptr, activarModo());
}

QCoro::Task<> PointCobroController::activarModo()
{
    QPointer<PointCobroController> self(this);
    MercadoPagoRepository* repo = &repo_;
    // Copied so the loop works on the list as it was when activation began.
    const QList<PointDeviceModel> terminales = noIntegrados_;
    activando_ = true;
    Q_EMIT changed();
    for (const PointDeviceModel& terminal : terminales) {
        bool ok = true;
        try {
            co_await repo->activarModoIntegrado(terminal.id);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!self) co_return;
        if (!ok) {
            qCInfo(lcPoint) << "modo integrado: falló";
            activando_ = false;
            // The first failure ends the loop; the remaining terminals are not tried.
            if (!terminado_) mostrarError(texto(kErrorActivar));
            co_return;
        }
    }
    qCInfo(lcPoint) << "modo integrado: activado en" << terminales.size();
    activando_ = false;
    // Success is also shown through the error stage, as kModoActivado. No charge is started here.
    if (!terminado_) mostrarError(texto(kModoActivado));
}

QCoro::Task<> PointCobroController::iniciarCobro(QString terminalId)
{
    QPointer<PointCobroController> self(this);
    MercadoPagoRepository* repo = &repo_;
    terminalId_ = terminalId;
    // Clearing the id keeps puedeCancelar false and makes ticks stop until the new charge exists.
    pagoId_.reset();
    setEtapa(Etapa::esperandoPago);
    QString pago;
    try {
        pago = co_await repo->crearCobro(terminalId, monto_);
    } catch (const std::exception&) {
        if (!self) co_return;
        qCInfo(lcPoint) << "cobro: no se pudo crear";
        mostrarError(texto(kErrorIniciar));
        co_return;
    }
    if (!self) co_return;
    qCInfo(lcPoint) << "cobro: creado";
    pagoId_ = pago;
    ticks_ = 0;
    consultas_ = 0;
    timer_->start();
    Q_EMIT changed();
}

void PointCobroController::alTick()
{
    if (etapa_ != Etapa::esperandoPago || !pagoId_ || terminado_) {
        timer_->stop();
        return;
    }
    ++ticks_;
    // With limite 3, ticks 1 and 2 poll and tick 3 stops the timer and cancels.
    if (ticks_ < tiempos_.limite) {
        // No new poll is started while the previous one is still waiting.
        if (!consultando_) lanzar(nullptr, consultar(*pagoId_));
        return;
    }
    timer_->stop();
    if (!cancelando_) lanzar(nullptr, cancelarYVerificar());
}

QCoro::Task<> PointCobroController::consultar(QString pagoId)
{
    QPointer<PointCobroController> self(this);
    MercadoPagoRepository* repo = &repo_;
    consultando_ = true;
    ++consultas_;
    std::optional<PointPaymentEstado> estado;
    try {
        estado = co_await repo->consultarEstado(pagoId);
    } catch (const std::exception&) {
        // The next tick asks again.
    }
    if (!self) co_return;
    consultando_ = false;
    // The answer is dropped if a cancel has started, the charge has ended or changed stage, or
    // another payment is now current.
    if (!estado || cancelando_ || terminado_ || etapa_ != Etapa::esperandoPago || pagoId_ != pagoId) co_return;
    switch (*estado) {
    case PointPaymentEstado::aprobado: cerrarAprobado(); break;
    case PointPaymentEstado::fallido:
        qCInfo(lcPoint) << "cobro: no se completó";
        mostrarError(texto(kPagoFallido));
        break;
    case PointPaymentEstado::esperando: break;
    }
}

void PointCobroController::cerrarAprobado()
{
    timer_->stop();
    qCInfo(lcPoint) << "cobro: aprobado";
    setEtapa(Etapa::aprobado);
    const std::optional<QString> pago = pagoId_;
    // The approved stage stays visible for cierreAprobado before terminar. With this as the
    // context object, the call does not run after the controller is destroyed.
    QTimer::singleShot(tiempos_.cierreAprobado, this, [this, pago] { terminar(pago); });
}

void PointCobroController::cancelar()
{
    if (!puedeCancelar()) return;
    lanzar(nullptr, cancelarYVerificar());
}

QCoro::Task<> PointCobroController::cancelarYVerificar()
{
    // Prevents two cancels from running at once; the timeout path and cancelar can both arrive
    // here.
    if (cancelando_ || !pagoId_) co_return;
    QPointer<PointCobroController> self(this);
    MercadoPagoRepository* repo = &repo_;
    const QString terminal = terminalId_;
    const QString pago = *pagoId_;
    cancelando_ = true;
    timer_->stop();
    Q_EMIT changed();
    qCInfo(lcPoint) << "cobro: cancelando";
    try {
        co_await repo->cancelarCobro(terminal, pago);
    } catch (const std::exception&) {
        // The state asked next tells what happened.
    }
    if (!self) co_return;
    std::optional<PointPaymentEstado> estado;
    try {
        estado = co_await repo->consultarEstado(pago);
    } catch (const std::exception&) {
        // Unknown.
    }
    if (!self || terminado_) co_return;
    // An unknown state (nullopt) compares unequal to both values and falls through to the last
    // branch.
    if (estado == PointPaymentEstado::aprobado) {
        cancelando_ = false;
        cerrarAprobado();
    } else if (estado == PointPaymentEstado::fallido) {
        qCInfo(lcPoint) << "cobro: cancelado";
        terminar(std::nullopt);
    } else {
        qCInfo(lcPoint) << "cobro: estado desconocido tras cancelar";
        cancelando_ = false;
        mostrarError(texto(kPuedeSeguirAbierto));
    }
}

void PointCobroController::cerrar()
{
    // While a charge is pending or approved, cerrar does nothing. Those stages end through
    // cancelling or the approval delay.
    if (etapa_ == Etapa::esperandoPago || etapa_ == Etapa::aprobado) return;
    terminar(std::nullopt);
}

void PointCobroController::registrarSinPoint()
{
    if (etapa_ != Etapa::error) return;
    // Reachable only from the error stage; the result is the kManual text instead of a payment id.
    terminar(QString::fromLatin1(kManual));
}

void PointCobroController::descartar()
{
    if (terminado_) return;
    switch (etapa_) {
    case Etapa::esperandoPago:
        // A pending charge is cancelled and checked first. The check then decides between
        // approval, a cancelled end or an error.
        if (puedeCancelar()) lanzar(nullptr, cancelarYVerificar());
        return;
    case Etapa::aprobado: return;
    case Etapa::cargandoDispositivos:
    case Etapa::eligiendoDispositivo:
    case Etapa::activandoModo:
    case Etapa::error: terminar(std::nullopt); return;
    }
}
