/*
 * Implements the membership sale. iniciar asks the terminal whether it is connected, and the
 * setters change the service and the payment method until the choice is frozen. cobrar runs the
 * cash or terminal dialog, builds a NuevaMembresia and sends it through the services repository.
 * The operation id, the held charge and the no-reply flag live on the object, so a failed cobrar
 * can be retried as the same sale. cobrar copies everything it sends before its first suspension
 * and checks a QPointer after each await.
 */
#include "controllers/asignar_servicio_controller.h"

#include "controllers/caja_controller.h"
#include "controllers/terminal_de_cobro.h"
#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "models/forma_pago.h"
#include "models/nueva_membresia.h"
#include "providers/servicios_providers.h"
#include "providers/socios_providers.h"
#include "providers/ventas_providers.h"
#include "services/servicios_repository.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcServicios, "korvale.servicios")

const QString kManual = QStringLiteral("manual");
}  // namespace

AsignarServicioController::AsignarServicioController(AppScope& scope, Socio socio, Dialogos dialogos, QObject* parent)
    : QObject(parent), scope_(scope), socio_(std::move(socio)), dialogos_(std::move(dialogos)),
      formaPago_(forma_pago::efectivo)
{
}

QCoro::Task<> AsignarServicioController::iniciar()
{
    // The terminal check may outlive the controller, so after the await nothing is touched unless
    // this pointer is still set.
    QPointer<AsignarServicioController> self(this);
    bool conectado = false;
    try {
        conectado = co_await scope_.get<TerminalDeCobro>().estaConectado();
    } catch (const std::exception&) {
        // Any failure of the connection check counts as not connected, and the card then skips the
        // terminal.
        conectado = false;
    }
    if (!self) co_return;
    mpConectado_ = conectado;
    Q_EMIT changed();
}

void AsignarServicioController::setServicio(std::optional<ServicioModel> servicio)
{
    // Once a charge is held or a request got no reply, changes are ignored; an equal value emits
    // nothing.
    if (eleccionCongelada() || servicio == servicio_) return;
    servicio_ = std::move(servicio);
    Q_EMIT changed();
}

void AsignarServicioController::setFormaPago(const QString& key)
{
    if (eleccionCongelada() || key == formaPago_) return;
    formaPago_ = key;
    Q_EMIT changed();
}

qint64 AsignarServicioController::total() const
{
    if (!servicio_) return 0;
    // The discount is the member's percentage, applied by totalConDescuento to the service price.
    return totalConDescuento(servicio_->precio, socio_.porcentajeDescuento);
}

void AsignarServicioController::setGuardando(bool on)
{
    // Emits even when the flag does not change.
    guardando_ = on;
    Q_EMIT changed();
}

QCoro::Task<AsignarServicioController::Resultado> AsignarServicioController::cobrar()
{
    using Tipo = Resultado::Tipo;
    // enCurso_ also covers the dialog phase, while guardando_ is still false, so a second press
    // during the cash or terminal dialog returns an empty Resultado.
    if (!servicio_ || guardando_ || enCurso_) co_return Resultado{};
    QPointer<AsignarServicioController> self(this);
    enCurso_ = true;
    // Everything the sale needs is read now: the controller may go while it runs.
    AppScope* scope = &scope_;
    const ServicioModel servicio = *servicio_;
    const QString formaPago = formaPago_;
    // The total is taken once, so the amount shown in the dialog and the sale that is sent agree.
    const qint64 monto = total();
    const Socio socio = socio_;

    if (formaPago == QLatin1String(forma_pago::efectivo)) {
        const bool si = co_await dialogos_.pedirEfectivo(monto);
        // The controller is gone: nothing is reset, because no member may be touched.
        if (!self) co_return Resultado{};
        if (!si) {
            enCurso_ = false;
            co_return Resultado{};
        }
    } else if (formaPago == QLatin1String(forma_pago::tarjeta) && mpConectado_ && !cargo_) {
        const std::optional<QString> cargo = co_await dialogos_.cobrarEnTerminal(monto);
        if (!self) co_return Resultado{};
        if (!cargo) {
            enCurso_ = false;
            co_return Resultado{};
        }
        // From here eleccionCongelada() is true and the service and payment method are locked.
        cargo_ = cargo;
    }

    setGuardando(true);
    // The operation id is made only on the first attempt; every retry sends the same venta.id.
    if (!operacionId_) operacionId_ = uuidV4();
    NuevaMembresia venta;
    venta.socioId = socio.id;
    venta.id = *operacionId_;
    venta.servicioId = servicio.id;
    venta.formaPago = formaPago;
    if (cargo_ && *cargo_ != kManual) venta.mpOrderId = *cargo_;
    // Taken before the request, to choose the failure message when no reply comes.
    const bool conCargo = cargo_.has_value();

    Resultado resultado;
    try {
        venta.deviceId = co_await scope->get<SecureStorageService>().getOrCreateDeviceId();
        const MembresiaModel hecha = co_await serviciosRepositoryProvider(*scope).asignar(venta);
        Q_UNUSED(hecha);
        membresiasDeSocioProvider(*scope, socio.id).invalidate();
        // The history is reloaded only when something has already started it.
        if (auto& historial = socioHistorialProvider(*scope, socio.id); historial.started()) historial.invalidate();
        ventasEstadisticasProvider(*scope).invalidate();
        ventasListProvider(*scope).invalidate();
        cajaControllerProvider(*scope).refresh();
        qCInfo(lcServicios) << "asignar: ok";
        resultado
            = {Tipo::Asignado, servicio.nombre + QStringLiteral(" asignado a ") + socio.nombre + QLatin1Char('.')};
    } catch (const ApiError& e) {
        qCInfo(lcServicios) << "asignar: falló, status" << e.status();
        // Without a reply, a held charge gives kCobradoSinGuardar and no charge gives
        // kSinConexion; with a reply, the server's "message" string is shown, or kErrorAsignar
        // when it is missing.
        bool sinRespuesta = !e.hasReply();
        if (sinRespuesta) {
            resultado = {Tipo::Fallo, QString::fromUtf8(conCargo ? kCobradoSinGuardar : kSinConexion)};
        } else {
            const QJsonValue mensaje = e.body().toObject().value(QStringLiteral("message"));
            resultado = {Tipo::Fallo, mensaje.isString() ? mensaje.toString() : QString::fromUtf8(kErrorAsignar)};
        }
        // A request that got no reply freezes the choice, so the retry sends the same service and
        // method.
        if (self && sinRespuesta) sinRespuesta_ = true;
    } catch (const std::exception&) {
        qCInfo(lcServicios) << "asignar: falló";
        // Other failures leave the choice free.
        resultado = {Tipo::Fallo, QString::fromUtf8(kErrorAsignar)};
    }
    // The result still reaches the caller when the controller is gone, but the flags are not
    // reset.
    if (!self) co_return resultado;
    enCurso_ = false;
    setGuardando(false);
    co_return resultado;
}
