#pragma once
// The six-month trend of the sales screen, drawn with QPainter: one bar per
// month given, its height the month's total over the largest total, clamped
// to 0.02 … 1 (0.02 for every bar when all totals are 0) of kAlturaBarras;
// above each bar "$" + total in pesos without decimals (nothing when 0);
// under a thin line the month's short name ("Ene" … "Dic"). The month of
// today is solid teal with bold labels, the others lighter teal. Each bar is
// a child widget whose accessible name says its month and amount.

#include "models/ventas_estadisticas_model.h"

#include <QDate>
#include <QList>
#include <QWidget>

class QHBoxLayout;

class TendenciaVentas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAlturaBarras = 110;

    explicit TendenciaVentas(QWidget* parent = nullptr);

    // The fraction of kAlturaBarras of each total.
    static QList<double> alturas(const QList<qint64>& totales);
    // "Ene" … "Dic" for 1 … 12; empty otherwise.
    static QString nombreCorto(int mes);
    // "$" + the total in pesos without decimals (rounded); empty for 0.
    static QString etiquetaMonto(qint64 total);

    // hoy picks the current month (tests pass a fixed day).
    void setMeses(const QList<EstadisticaMensualModel>& meses, QDate hoy = QDate::currentDate());

private:
    QHBoxLayout* barras_;
};

// One month's bar (a child of TendenciaVentas).
class BarraMes : public QWidget {
    Q_OBJECT
public:
    BarraMes(const EstadisticaMensualModel& mes, double altura, bool actual, QWidget* parent = nullptr);
    double altura() const { return altura_; }
    bool actual() const { return actual_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString monto_;
    QString mes_;
    double altura_;
    bool actual_;
};
