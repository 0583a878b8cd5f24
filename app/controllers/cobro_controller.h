#pragma once
// Checkout at the point of sale, without widgets: the customer, the payment
// method, the invoice switch, the sale key and the Point payment id of one
// till, and the steps of "Cobrar" in their order. The screen owns one (its
// state goes with the screen); the cart and the sale being recorded are
// application-wide (cartProvider, VentaController).
//
// cobrar():
//   1. the cart lines; an empty cart ends silently;
//   2. "cuenta_corriente" needs a customer (kSinCliente);
//   3. cash asks for the amount received (dialogos.pedirEfectivo; cancelling ends);
//   4. a card, with Point connected and no payment id kept, is charged on the
//      terminal (dialogos.cobrarConPoint): its payment id or "manual" is kept
//      until a sale succeeds; nothing (abandoned) ends checkout;
//   5. a sale key is made on the first attempt and kept until a sale succeeds,
//      so a retry sends the same "id";
//   6. the invoice flag: the switch, while invoicing is active;
//   7. VentaController::confirmar with one NuevaVenta ("mp_order_id" = the
//      kept payment id unless it is "manual").
// Success empties the cart (even when the controller is gone meanwhile),
// forgets the sale key and the Point payment id, sets the customer back to
// none and shows the result; the payment method and the switch stay. A
// rejection shows kErrorVenta and keeps everything for another try.
//
// Dialogs are injected as small callbacks, so tests drive checkout directly:
//
//   CobroController cobro(scope, {pedirEfectivo, avisar, mostrarResultado});
//   cobro.setFormaPago(forma_pago::efectivo);
//   co_await cobro.cobrar();

#include "models/cliente_model.h"
#include "models/venta_model.h"

#include <QObject>
#include <QString>
#include <QCoroTask>

#include <functional>
#include <optional>

class AppScope;
class CartNotifier;
class CartTotalProvider;
class VentaController;

class CobroController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSinCliente = "Elegí un cliente para vender a cuenta corriente";
    static constexpr const char* kErrorVenta = "No pudimos registrar la venta. Probá de nuevo.";

    struct Dialogos {
        // Step 3: asks for the cash received against the net total; true to go on.
        std::function<QCoro::Task<bool>(qint64 neto)> pedirEfectivo;
        // Step 4: charges the net total on a Point terminal: the payment id,
        // "manual", or none when abandoned.
        std::function<QCoro::Task<std::optional<QString>>(qint64 neto)> cobrarConPoint;
        // A short message for the cashier.
        std::function<void(const QString& texto)> avisar;
        // After a recorded sale: the result, and whether the invoice is asked at the next sync.
        std::function<void(const VentaModel& venta, bool facturaAlSincronizar)> mostrarResultado;
    };

    CobroController(CartNotifier& cart, CartTotalProvider& total, VentaController& ventas, Dialogos dialogos,
                    QObject* parent = nullptr);
    CobroController(AppScope& scope, Dialogos dialogos, QObject* parent = nullptr);

    const QString& formaPago() const { return formaPago_; }
    void setFormaPago(const QString& key);
    const std::optional<ClienteModel>& cliente() const { return cliente_; }
    void setCliente(std::optional<ClienteModel> cliente);
    bool factura() const { return factura_; }
    void setFactura(bool on) { factura_ = on; }
    bool facturacionActiva() const { return facturacionActiva_; }
    // Whether the tax-authority state says invoicing is active (false while unknown).
    void setFacturacionActiva(bool on) { facturacionActiva_ = on; }
    const std::optional<QString>& ventaKey() const { return ventaKey_; }
    bool pointConectado() const { return pointConectado_; }
    // Whether the business has Mercado Pago connected (asked when the screen opens).
    void setPointConectado(bool on) { pointConectado_ = on; }
    // The Point payment id (or "manual") kept from a charge whose sale is not recorded yet.
    const std::optional<QString>& pointPagoId() const { return pointPagoId_; }

    // The net total: the cart total less the chosen customer's discount.
    qint64 totalNeto() const;
    // Checkout is running or a sale is being recorded.
    bool ocupado() const;
    // The cart has lines and nothing is running.
    bool puedeCobrar() const;

    // The checkout steps above; does nothing while one runs.
    QCoro::Task<> cobrar();

Q_SIGNALS:
    // The net total, the customer or the busy state changed.
    void changed();

private:
    CartNotifier& cart_;
    CartTotalProvider& total_;
    VentaController& ventas_;
    Dialogos dialogos_;

    QString formaPago_;
    std::optional<ClienteModel> cliente_;
    bool factura_ = true;
    // The tax-authority state as last read; off until it is known.
    bool facturacionActiva_ = false;
    bool pointConectado_ = false;
    std::optional<QString> ventaKey_;
    std::optional<QString> pointPagoId_;
    bool cobrando_ = false;
};
