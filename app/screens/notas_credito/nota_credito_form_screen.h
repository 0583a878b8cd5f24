#pragma once
// "Nota de crédito — venta #N": how many units of each line of the sale to
// give back, and why. Each row shows the description, "Vendidos: " + sold
// (with " · Disponibles: " + what is left once something was returned) and
// minus / quantity / plus; plus stops at what is left, which counts the
// sale's earlier credit notes once they arrive (a quantity chosen before
// they arrived is lowered to it then). "Generar nota de crédito" checks
// the quantities and the reason before any request, saves once at a time,
// and on success reloads what the return changed, closes and says
// "Nota de crédito generada"; a failure keeps the form as it was.

#include "core/navigation/app_scaffold.h"
#include "models/nota_credito_model.h"
#include "models/venta_model.h"

#include <QHash>
#include <QList>
#include <QCoroTask>

class AccionOcupada;
class AppScope;
class PrimaryButton;
class QLabel;
class QLineEdit;
class QPushButton;

class NotaCreditoFormScreen : public AppScaffold {
    Q_OBJECT
public:
    static constexpr const char* kIndicacion = "Elegí cuánto devolver de cada artículo:";

    NotaCreditoFormScreen(AppScope& scope, VentaModel venta, QWidget* parent = nullptr);

    // The quantity chosen for each line, in the sale's order.
    QList<NotaCreditoItemDraft> cantidades() const;
    QCoro::Task<> generar();

private:
    struct Fila {
        QLabel* vendidos = nullptr;
        QLabel* cantidad = nullptr;
        QPushButton* restar = nullptr;
        QPushButton* sumar = nullptr;
    };

    NotaCreditoFormScreen(AppScope& scope, VentaModel venta, QWidget* cuerpo, QWidget* parent);
    void cambiar(int indice, qint64 delta);
    void notasCambiaron();
    void mostrarFila(int indice);

    AppScope& scope_;
    VentaModel venta_;
    QList<qint64> elegidas_;
    QHash<QString, qint64> devuelto_;
    QList<Fila> filas_;
    QLineEdit* motivo_;
    PrimaryButton* generar_;
    AccionOcupada* guardando_;
};
