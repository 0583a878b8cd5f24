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
// Checkout is run by the screen's CobroController (controllers/cobro_controller.h);
// the screen shows its state and answers its dialogs: the cash dialog, the
// snack bar and the result dialog.

#include "core/navigation/app_scaffold.h"
#include "controllers/cobro_controller.h"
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
class QToolButton;
class QVBoxLayout;
class VentaResultadoDialog;

class PosScreen : public AppScaffold {
    Q_OBJECT
public:
    explicit PosScreen(AppScope& scope, QWidget* parent = nullptr);

    static constexpr const char* kSinCliente = CobroController::kSinCliente;
    static constexpr const char* kErrorVenta = CobroController::kErrorVenta;

    // Starts checkout (the charge button and F12).
    QCoro::Task<> cobrar();

    bool esAncho() const { return ancho_; }
    CobroController& cobro() const { return *cobro_; }
    // The net total: the cart total less the chosen customer's discount.
    qint64 totalNeto() const { return cobro_->totalNeto(); }
    const QString& formaPago() const { return cobro_->formaPago(); }
    const std::optional<ClienteModel>& cliente() const { return cobro_->cliente(); }
    const std::optional<QString>& ventaKey() const { return cobro_->ventaKey(); }
    bool pointConectado() const { return cobro_->pointConectado(); }
    const std::optional<QString>& pointPagoId() const { return cobro_->pointPagoId(); }

    ArticuloSearchField* busqueda() const { return busqueda_; }
    CartList* carrito() const { return carrito_; }
    ClienteSelectorField* selectorCliente() const { return selectorCliente_; }
    FormaPagoSelector* selectorFormaPago() const { return selectorFormaPago_; }
    // The charge button of the arrangement shown.
    PrimaryButton* botonCobrar() const;
    VentaResultadoDialog* resultadoAbierto() const;
    // The title-band action "Emparejar celular" (shown only with both
    // "ingresar_ventas" and "modificar_articulos").
    QToolButton* accionEmparejar() const { return emparejar_; }
    // "Factura electrónica" and its subtitle (shown only while invoicing is active).
    QCheckBox* interruptorFactura() const { return factura_; }
    QLabel* subtituloFactura() const { return facturaSubtitulo_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    PosScreen(AppScope& scope, QWidget* body, QWidget* parent);
    void construir();
    void aplicarArreglo(bool ancho);
    void actualizarTotal();
    void actualizarPermisos();
    void actualizarBoton();
    void alCambiarCarrito();
    void desplazarAlFinal();
    void mostrarResultado(const VentaModel& venta, bool facturaAlSincronizar);
    // Reads the invoicing state and shows the switch with its subtitle when active.
    QCoro::Task<> leerFacturacion();
    QCoro::Task<> leerPointConectado();
    static QCoro::Task<bool> pedirEfectivo(QPointer<PosScreen> pantalla, qint64 neto);
    static QCoro::Task<std::optional<QString>> cobrarConPoint(AppScope& scope, QPointer<PosScreen> pantalla,
                                                              qint64 neto);

    AppScope& scope_;
    QWidget* body_;
    bool ancho_ = true;
    bool arregloAplicado_ = false;

    CobroController* cobro_;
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
    QToolButton* emparejar_;
};
