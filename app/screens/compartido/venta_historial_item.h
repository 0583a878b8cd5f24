#pragma once
// One sale in a list of sales (the sales screen, a customer's history): a
// receipt icon in green, or a cancel icon in red when annulled; the title
// "Venta #" + number + " · $" + total; under it, joined by " · ", the time
// (day/month/year hours:minutes), the payment method, "Cobrada con Mercado
// Pago" when paid on a Point terminal and "Anulada" when annulled. It is a
// button: a click, Enter or Space opens the sale (the caller connects clicked).

#include "models/venta_model.h"

#include <QPushButton>

class VentaHistorialItem : public QPushButton {
    Q_OBJECT
public:
    explicit VentaHistorialItem(const VentaModel& venta, QWidget* parent = nullptr);

    static QString titulo(const VentaModel& venta);
    static QString subtitulo(const VentaModel& venta);

    const QString& ventaId() const { return ventaId_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString ventaId_;
};
