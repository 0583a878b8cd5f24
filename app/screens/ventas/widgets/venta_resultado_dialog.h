#pragma once
// The dialog shown after a sale is recorded: whether it reached the server
// ("¡Venta registrada!") or was saved on this machine ("Venta guardada sin
// conexión"), its number or the sync note, its total and the invoice
// outcome: the authorised voucher and its CAE (green), the rejection (red),
// the pending note (amber), or "La factura se hace al sincronizar." for an
// offline sale that asked for one. An authorised voucher offers "Ticket" and
// "Factura A4". "Nueva venta" (also Esc) resets the sale state through the
// callback and closes it.

#include "models/venta_model.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

class VentaResultadoDialog : public QDialog {
    Q_OBJECT
public:
    struct Acciones {
        // "Nueva venta" or Esc.
        std::function<void()> nuevaVenta;
        // "Ticket" (true) or "Factura A4" (false) of an authorised voucher.
        std::function<void(bool ticket)> imprimir;
    };

    // facturaAlSincronizar: the invoice switch was on with invoicing active,
    // so an offline sale gets its invoice when it is synchronised.
    VentaResultadoDialog(const VentaModel& venta, bool facturaAlSincronizar, Acciones acciones,
                         QWidget* parent = nullptr);

    static QString titulo(const VentaModel& venta);
    static QString texto(const VentaModel& venta);
    // The invoice line and its tone ("exitoFuerte", "error", "alertaFuerte"), empty when none.
    static std::pair<QString, const char*> textoFactura(const VentaModel& venta, bool facturaAlSincronizar);

    QLabel* etiquetaTitulo() const { return titulo_; }
    QLabel* etiquetaTexto() const { return texto_; }
    QLabel* etiquetaFactura() const { return factura_; }
    QPushButton* botonNuevaVenta() const { return nuevaVenta_; }
    // Null unless the voucher is authorised.
    QPushButton* botonTicket() const { return ticket_; }
    QPushButton* botonA4() const { return a4_; }

public Q_SLOTS:
    // Esc: the same as "Nueva venta".
    void reject() override;

private:
    void nuevaVenta();

    Acciones acciones_;
    QLabel* titulo_;
    QLabel* texto_;
    QLabel* factura_;
    QPushButton* ticket_ = nullptr;
    QPushButton* a4_ = nullptr;
    QPushButton* nuevaVenta_;
    bool cerrando_ = false;
};
