#pragma once
// "Nueva Venta": the till. Find articles by text or barcode (F2, a scanner's
// code and Enter adds the article at once), adjust the cart, optionally pick
// a customer, choose how they pay and charge (F12 or "Cobrar").
//
// Two arrangements by window width: wide (above 900) with the search field,
// shortcut hints and cart on the left and a 400-wide column with the total,
// customer, invoice switch, payment chips and "Cobrar  (F12)" on the right;
// compact with the search at the top, one scrolling column with the cart and
// the customer/payment inputs, and a bottom bar with the total and "Cobrar".
//
// Checkout (cobrar): an empty cart ends silently; "cuenta_corriente" needs a
// customer; cash asks for the amount received; a sale key is made on the
// first attempt and kept until a sale succeeds, so a retry after a failure
// sends the same "id". On success the cart is emptied (even if the screen was
// closed meanwhile), the customer goes back to "Consumidor final" and the
// result dialog opens; the payment method stays.

#include "core/navigation/app_scaffold.h"
#include "models/cliente_model.h"
#include "models/venta_model.h"

#include <QPointer>
#include <QCoroTask>

#include <optional>

class AppScope;
class ArticuloSearchField;
class CartList;
class ClienteSelectorField;
class FormaPagoSelector;
class PrimaryButton;
class QCheckBox;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class VentaResultadoDialog;

class PosScreen : public AppScaffold {
    Q_OBJECT
public:
    explicit PosScreen(AppScope& scope, QWidget* parent = nullptr);

    static constexpr const char* kSinCliente = "Elegí un cliente para vender a cuenta corriente";
    static constexpr const char* kErrorVenta = "No pudimos registrar la venta. Probá de nuevo.";

    // Starts checkout (the charge button and F12).
    QCoro::Task<> cobrar();

    bool esAncho() const { return ancho_; }
    // The net total: the cart total less the chosen customer's discount.
    qint64 totalNeto() const;
    const QString& formaPago() const { return formaPago_; }
    const std::optional<ClienteModel>& cliente() const { return cliente_; }
    const std::optional<QString>& ventaKey() const { return ventaKey_; }

    ArticuloSearchField* busqueda() const { return busqueda_; }
    CartList* carrito() const { return carrito_; }
    ClienteSelectorField* selectorCliente() const { return selectorCliente_; }
    FormaPagoSelector* selectorFormaPago() const { return selectorFormaPago_; }
    // The charge button of the arrangement shown.
    PrimaryButton* botonCobrar() const;
    VentaResultadoDialog* resultadoAbierto() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    PosScreen(AppScope& scope, QWidget* body, QWidget* parent);
    void construir();
    void aplicarArreglo(bool ancho);
    void actualizarTotal();
    void actualizarBoton();
    void alCambiarCarrito();
    void desplazarAlFinal();
    void mostrarResultado(const VentaModel& venta, bool facturaAlSincronizar);

    AppScope& scope_;
    QWidget* body_;
    bool ancho_ = true;
    bool arregloAplicado_ = false;

    // Screen state.
    QString formaPago_;
    std::optional<ClienteModel> cliente_;
    bool pointConectado_ = false;
    bool facturaSwitch_ = true;
    bool facturacionActiva_ = false;
    std::optional<QString> ventaKey_;
    std::optional<QString> pointPagoId_;
    bool cobrando_ = false;
    int lineasAntes_ = 0;

    // Shared between the arrangements.
    ArticuloSearchField* busqueda_;
    CartList* carrito_;
    QWidget* columnaEntradas_;
    ClienteSelectorField* selectorCliente_;
    QCheckBox* factura_;
    QLabel* facturaSubtitulo_;
    FormaPagoSelector* selectorFormaPago_;

    // Wide arrangement.
    QStackedWidget* arreglos_;
    QWidget* paginaAncha_;
    QVBoxLayout* izquierdaAncha_;
    QWidget* atajos_;
    QVBoxLayout* cajaCarritoAncha_;
    QVBoxLayout* columnaAncha_;
    QLabel* totalAncho_;
    PrimaryButton* cobrarAncho_;

    // Compact arrangement.
    QWidget* paginaCompacta_;
    QVBoxLayout* arribaCompacta_;
    QScrollArea* scrollCompacto_;
    QVBoxLayout* columnaCompacta_;
    QLabel* totalCompacto_;
    PrimaryButton* cobrarCompacto_;

    QPointer<VentaResultadoDialog> resultado_;
};
