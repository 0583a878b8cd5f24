#pragma once
// "Ventas": a small dashboard of the sales, read from the server. Four
// panels: "Estadísticas de ventas", "Productos más vendidos", "Operaciones"
// and "Últimos 6 meses". Wider than 900: a two-by-two grid (statistics and
// best sellers on top, operations and trend below). Narrower: one scrolling
// column in that order, best sellers 320 high, operations 60 % of the window
// height, trend 220 high. "Actualizar" and F5 reload the four panels; the
// screen reloads them when it opens (without data of an earlier sign-in).

#include "core/navigation/app_scaffold.h"

class AppScope;
class EstadisticasVentasPanel;
class OperacionesPanel;
class ProductosMasVendidosPanel;
class QGridLayout;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class TendenciaPanel;

class VentasListScreen : public AppScaffold {
    Q_OBJECT
public:
    explicit VentasListScreen(AppScope& scope, QWidget* parent = nullptr);

    // Reloads the list, the statistics, the best sellers and the trend.
    void actualizar();
    bool disposicionAncha() const { return ancha_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    VentasListScreen(AppScope& scope, QWidget* cuerpo, QWidget* parent);
    void disponer(bool ancha);

    AppScope& scope_;
    bool ancha_ = false;
    bool dispuesta_ = false;
    QStackedLayout* disposiciones_;
    QWidget* grilla_;
    QScrollArea* columna_;
    EstadisticasVentasPanel* estadisticas_;
    ProductosMasVendidosPanel* ranking_;
    OperacionesPanel* operaciones_;
    TendenciaPanel* tendencia_;
};
