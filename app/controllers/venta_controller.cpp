#include "controllers/venta_controller.h"

#include "controllers/caja_controller.h"
#include "core/network/validation_errors.h"
#include "core/state/app_scope.h"
#include "providers/ventas_providers.h"
#include "services/ventas_repository.h"

#include <QPointer>

VentaController::VentaController(Registrar registrar, std::function<void()> despuesDeVenta, QObject* parent)
    : QObject(parent), registrar_(std::move(registrar)), despuesDeVenta_(std::move(despuesDeVenta))
{
}

std::unique_ptr<VentaController> VentaController::create(AppScope& scope)
{
    VentasRepository* repo = &scope.get<VentasRepository>();
    AppScope* s = &scope;
    return std::make_unique<VentaController>([repo](NuevaVenta venta) { return repo->crear(std::move(venta)); },
                                             // The notifications list joins this reload when it exists.
                                             [s] {
                                                 cajaControllerProvider(*s).refresh();
                                                 // The day's figures count this sale (only
                                                 // where someone reads them).
                                                 if (auto& figuras = ventasEstadisticasProvider(*s); figuras.started())
                                                     figuras.invalidate();
                                             });
}

QCoro::Task<void> VentaController::confirmar(NuevaVenta venta)
{
    if (registrando()) co_return;  // one sale at a time
    const quint64 generacion = ++generacion_;
    setEstado(EstadoVenta::loading());
    QPointer<VentaController> self(this);
    try {
        // A copy of the call, so the recording outlives a controller replaced meanwhile.
        const Registrar registrar = registrar_;
        VentaModel registrada = co_await registrar(std::move(venta));
        if (!self || generacion != generacion_) co_return;
        setEstado(EstadoVenta::data(std::move(registrada)));
        if (despuesDeVenta_) despuesDeVenta_();
    } catch (const std::exception& e) {
        if (!self || generacion != generacion_) co_return;
        setEstado(EstadoVenta::error(std::current_exception(), mensajeGeneral(e)));
    }
}

void VentaController::limpiar()
{
    if (registrando()) return;  // the sale in flight must still reach its caller
    setEstado(EstadoVenta::data(std::nullopt));
}

void VentaController::setEstado(EstadoVenta e)
{
    estado_ = std::move(e);
    Q_EMIT changed();
}

VentaController& ventaControllerProvider(AppScope& scope)
{
    return scope.get<VentaController>();
}
