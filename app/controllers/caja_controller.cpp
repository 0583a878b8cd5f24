/*
 * Keeps the current shift as an AsyncValue and reloads it through CajaRepository. generacion_ lets
 * reiniciar, abrir and cerrar invalidate loads still in flight. A load applies its answer only if
 * the counter still equals the value it took when it started.
 */
#include "controllers/caja_controller.h"

#include "core/network/validation_errors.h"
#include "core/state/app_scope.h"
#include "services/caja_repository.h"

#include <QPointer>

CajaController::CajaController(CajaRepository& repo, QObject* parent) : QObject(parent), repo_(repo)
{
    // Starts the first load without waiting; the state is loading until it ends.
    refresh();
}

std::unique_ptr<CajaController> CajaController::create(AppScope& scope)
{
    return std::make_unique<CajaController>(scope.get<CajaRepository>());
}

CajaController& cajaControllerProvider(AppScope& scope)
{
    return scope.get<CajaController>();
}

void CajaController::setEstado(EstadoCaja e)
{
    estado_ = std::move(e);
    Q_EMIT changed();
}

QCoro::Task<void> CajaController::reiniciar()
{
    ++generacion_;  // a load in flight is dropped
    // Loading without the previous shift, so a shift of another business is not shown meanwhile;
    // no signal until refresh sets the state.
    estado_ = EstadoCaja::loading();
    co_await refresh();
}

QCoro::Task<void> CajaController::refresh()
{
    // Often started and left running: it checks the controller is still alive when it resumes.
    QPointer<CajaController> self(this);
    const quint64 generacion = ++generacion_;
    // Loading keeps the last shift, so screens can keep showing it.
    setEstado(EstadoCaja::loading(estado_.valueOrNone()));
    try {
        std::optional<CajaModel> caja = co_await repo_.actual();
        if (!self || generacion != generacion_) co_return;
        setEstado(EstadoCaja::data(std::move(caja)));
    } catch (const std::exception& e) {
        if (!self || generacion != generacion_) co_return;
        // Errors are stored with the last shift, never thrown.
        setEstado(EstadoCaja::error(std::current_exception(), mensajeGeneral(e), estado_.valueOrNone()));
    }
}

QCoro::Task<CajaModel> CajaController::abrir(qint64 montoInicial)
{
    QPointer<CajaController> self(this);
    CajaModel caja = co_await repo_.abrir(montoInicial);
    if (!self) co_return caja;
    // Drops any refresh started before the open, so it cannot put back the older state.
    ++generacion_;
    setEstado(EstadoCaja::data(caja));
    co_await refresh();
    co_return caja;
}

QCoro::Task<CajaMovimientoModel> CajaController::registrarMovimiento(qint64 monto, QString nota, QString tipo)
{
    QPointer<CajaController> self(this);
    CajaMovimientoModel mov = co_await repo_.registrarMovimiento(monto, std::move(nota), std::move(tipo));
    // Refresh never throws; the movement returns even if the controller is gone.
    if (self) co_await refresh();
    co_return mov;
}

QCoro::Task<CajaModel> CajaController::cerrar(qint64 montoFinalDeclarado)
{
    QPointer<CajaController> self(this);
    // An empty id when no shift is known.
    const QString turnoId = estado_.hasData() && estado_.value() ? estado_.value()->id : QString();
    CajaModel cerrada = co_await repo_.cerrar(montoFinalDeclarado, turnoId);
    if (self) {
        ++generacion_;  // a reload in flight must not bring the shift back
        setEstado(EstadoCaja::data(std::nullopt));
    }
    co_return cerrada;
}
