/*
 * Runs checkout for one till. It forwards change signals from the application-wide cart, total and
 * sale controller, and computes the net total. cobrar walks the dialogs, then hands a NuevaVenta
 * to VentaController::confirmar and reads that controller's state to decide the outcome. The sale
 * key and the Point payment id survive failed attempts, so a retry sends the same sale without
 * charging the terminal again.
 */
#include "controllers/cobro_controller.h"

#include "controllers/venta_controller.h"
#include "core/state/app_scope.h"
#include "models/forma_pago.h"
#include "models/nueva_venta.h"
#include "providers/cart_provider.h"

#include <QPointer>
#include <QUuid>

CobroController::CobroController(CartNotifier& cart, CartTotalProvider& total, VentaController& ventas,
                                 Dialogos dialogos, QObject* parent)
    : QObject(parent), cart_(cart), total_(total), ventas_(ventas), dialogos_(std::move(dialogos)),
      formaPago_(forma_pago::efectivo)
{
    // Any change in the cart total, the cart or the sale being recorded is re-emitted as this
    // controller's change.
    connect(&total_, &ProviderBase::changed, this, &CobroController::changed);
    connect(&cart_, &ProviderBase::changed, this, &CobroController::changed);
    connect(&ventas_, &VentaController::changed, this, &CobroController::changed);
}

CobroController::CobroController(AppScope& scope, Dialogos dialogos, QObject* parent)
    : CobroController(cartProvider(scope), cartTotalProvider(scope), ventaControllerProvider(scope),
                      std::move(dialogos), parent)
{
}

void CobroController::setFormaPago(const QString& key)
{
    // Emits no signal.
    formaPago_ = key;
}

void CobroController::setCliente(std::optional<ClienteModel> cliente)
{
    cliente_ = std::move(cliente);
    Q_EMIT changed();
}

qint64 CobroController::totalNeto() const
{
    return totalConDescuento(total_.value(), cliente_ ? cliente_->porcentajeDescuento : 0);
}

bool CobroController::ocupado() const
{
    // Also true while a dialog is open, before the sale is recorded.
    return cobrando_ || ventas_.registrando();
}

bool CobroController::puedeCobrar() const
{
    return !ventas_.registrando() && !cart_.value().isEmpty();
}

QCoro::Task<> CobroController::cobrar()
{
    // Checked first, so a second press while a dialog is open or a sale is recorded does nothing.
    if (ocupado()) co_return;

    // 1. The cart lines; an empty cart ends silently.
    const QList<CartItem> lineas = cart_.value();
    if (lineas.isEmpty()) co_return;

    // 2. Current account needs a customer.
    if (formaPago_ == forma_pago::cuentaCorriente && !cliente_) {
        if (dialogos_.avisar) dialogos_.avisar(QString::fromUtf8(kSinCliente));
        co_return;
    }

    // Set before the first await, which makes ocupado() true during the dialogs.
    cobrando_ = true;
    QPointer<CobroController> self(this);
    // Application-wide: still there when this controller is gone.
    CartNotifier& cart = cart_;
    VentaController& ventas = ventas_;

    // 3. Cash: the amount received and the change.
    if (formaPago_ == forma_pago::efectivo && dialogos_.pedirEfectivo) {
        const qint64 neto = totalNeto();
        const bool seguir = co_await dialogos_.pedirEfectivo(neto);
        if (!self) co_return;
        if (!seguir) {
            cobrando_ = false;
            co_return;
        }
    }

    // 4. Card on a Point terminal. A kept payment id is never charged again.
    if (formaPago_ == forma_pago::tarjeta && pointConectado_ && !pointPagoId_ && dialogos_.cobrarConPoint) {
        const qint64 neto = totalNeto();
        const std::optional<QString> pago = co_await dialogos_.cobrarConPoint(neto);
        if (!self) co_return;
        if (!pago) {
            cobrando_ = false;
            co_return;
        }
        // Kept until a sale succeeds, so a later retry skips the terminal.
        pointPagoId_ = pago;
    }

    // 5. The sale key, kept across retries until a sale succeeds.
    if (!ventaKey_) ventaKey_ = QUuid::createUuid().toString(QUuid::WithoutBraces);

    // 6. The invoice flag.
    const bool facturar = factura_ && facturacionActiva_;

    // 7. Record.
    NuevaVenta pedido;
    if (cliente_) pedido.clienteId = cliente_->id;
    pedido.facturar = facturar;
    pedido.formaPago = formaPago_;
    pedido.ventaId = ventaKey_;
    pedido.items = lineas;
    pedido.mpOrderId = pointPagoId_;
    // "manual" stays kept locally but is not sent as the order id.
    if (pedido.mpOrderId && *pedido.mpOrderId == QLatin1String("manual")) pedido.mpOrderId.reset();
    Q_EMIT changed();
    co_await ventas.confirmar(std::move(pedido));

    const EstadoVenta& estado = ventas.estado();
    // Success needs a finished call with no error and a recorded sale.
    const bool exito = !estado.isLoading() && !estado.hasError() && estado.hasData() && estado.value().has_value();
    // The recorded lines leave the cart even when the screen was closed
    // meanwhile; otherwise coming back would charge them a second time.
    if (exito) cart.vaciar();
    // The cart was emptied above, before this check.
    if (!self) co_return;
    cobrando_ = false;
    Q_EMIT changed();

    // A rejection keeps the key and the payment id for the retry.
    if (estado.hasError()) {
        if (dialogos_.avisar) dialogos_.avisar(QString::fromUtf8(kErrorVenta));
        co_return;
    }
    // Neither an error nor a sale: ends without a message.
    if (!exito) co_return;
    // Copied before setCliente emits changed and before the callback runs.
    const VentaModel venta = *estado.value();
    ventaKey_.reset();
    pointPagoId_.reset();
    setCliente(std::nullopt);
    if (dialogos_.mostrarResultado) dialogos_.mostrarResultado(venta, facturar);
}
