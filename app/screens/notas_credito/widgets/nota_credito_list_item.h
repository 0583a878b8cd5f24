#pragma once
// One credit note of the list: "NC #" + number + " — venta #" + sale number
// (or "-"); under it the date (day/month/year, or "-") + " · " + reason; at
// the right "-$" + total in bold.

#include "models/nota_credito_model.h"

#include <QFrame>

class NotaCreditoListItem : public QFrame {
    Q_OBJECT
public:
    explicit NotaCreditoListItem(const NotaCreditoModel& nota, QWidget* parent = nullptr);

    static QString titulo(const NotaCreditoModel& nota);
    static QString subtitulo(const NotaCreditoModel& nota);
    static QString monto(const NotaCreditoModel& nota);
};
