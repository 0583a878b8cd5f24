#pragma once
// One movement of a current account (customers' and suppliers'): the kind as
// title ("Venta a cuenta corriente", "Pago" or "Ajuste"), a subtitle with the
// date, the user and the note joined by " · ", and the amount at the end:
// "+$" in red when it raises the debt, otherwise "$" with its sign in green.

#include "models/cuenta_corriente_movimiento_model.h"

#include <QFrame>

class MovimientoCtaCteItem : public QFrame {
    Q_OBJECT
public:
    explicit MovimientoCtaCteItem(const CuentaCorrienteMovimientoModel& movimiento, QWidget* parent = nullptr);

    static QString titulo(const QString& tipo);
    static QString subtitulo(const CuentaCorrienteMovimientoModel& movimiento);
    static QString monto(qint64 centavos);
};
