#pragma once
// "Detalle de venta": one sale in full, read from the server: number (with
// the "Anulada" chip), time, seller, customer, payment method, the invoice
// section, the Point mark, the annulment reason, the items, the totals and
// the sale's credit notes. Users with "ingresar_devoluciones" get "Nota de
// crédito" and "Anular venta" while the sale is not annulled; both are
// disabled while an annulment or a credit note is being saved.

#include "core/navigation/app_scaffold.h"

#include <QCoroTask>

class AccionOcupada;
class AppScope;
class QToolButton;
class QVBoxLayout;
class SesionShell;

class VentaDetailScreen : public AppScaffold {
    Q_OBJECT
public:
    static constexpr const char* kTitulo = "Detalle de venta";
    static constexpr const char* kPermiso = "ingresar_devoluciones";

    VentaDetailScreen(AppScope& scope, QString ventaId, QWidget* parent = nullptr);

    const QString& ventaId() const { return id_; }

    // Asks for the reason and annuls the sale (a blank reason or "Cancelar" stops silently).
    QCoro::Task<> anular();
    // Opens the credit note form for the loaded sale.
    void notaDeCredito();

private:
    VentaDetailScreen(AppScope& scope, QString ventaId, QWidget* cuerpo, QWidget* parent);
    bool puedeDevolver() const;
    void aplicarAcciones();
    void mostrarVenta();
    void mostrarNotas();

    AppScope& scope_;
    SesionShell& shell_;
    QString id_;
    AccionOcupada* anulando_;
    QToolButton* notaCredito_;
    QToolButton* anular_;
    QVBoxLayout* venta_;
    QVBoxLayout* notas_;
};
