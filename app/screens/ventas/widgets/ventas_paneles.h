#pragma once
// The four panels of the sales screen. Each watches its state value and
// shows it; the screen arranges them.
//  - EstadisticasVentasPanel: "Hoy", "Esta semana", "Este mes", "Este año"
//    with total, count and the breakdown by payment method;
//  - ProductosMasVendidosPanel: the period chips and the ranking;
//  - OperacionesPanel: the state chips, "Cobros con Point" and the sales,
//    each opening its detail;
//  - TendenciaPanel: the six-month trend.
// A chip change shows the progress indicator until the answer of that
// choice arrives (an older answer is never shown over it).

#include "models/ventas_estadisticas_model.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <optional>

class AppScope;
class ProgressRing;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class TendenciaVentas;

// A titled panel of the sales screen: bordered on wide windows, plain in the
// narrow column (setAngosto).
class PanelVentas : public QFrame {
    Q_OBJECT
public:
    PanelVentas(const QString& titulo, const QString& nombre, QWidget* parent = nullptr);
    virtual void setAngosto(bool angosto);
    bool angosto() const { return angosto_; }

protected:
    QVBoxLayout* contenido_;

private:
    bool angosto_ = false;
};

class EstadisticasVentasPanel : public PanelVentas {
    Q_OBJECT
public:
    static constexpr const char* kTitulo = "Estadísticas de ventas";
    struct Fila {
        QString etiqueta;
        qint64 monto = 0;
        bool operator==(const Fila&) const = default;
    };
    // "Efectivo", "Tarjeta", "Cta. cte." always; "Transferencia", "Mercado
    // Pago", "Cobrado con Point" and "Point sin venta (n)" only above 0.
    static QList<Fila> desglose(const VentaResumenPeriodo& periodo);

    EstadisticasVentasPanel(AppScope& scope, QWidget* parent = nullptr);
    // In the narrow column the cards take their whole height (the column scrolls).
    void setAngosto(bool angosto) override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void mostrar();
    void ajustarAlto();
    QWidget* tarjeta(const QString& titulo, const QString& nombre, const VentaResumenPeriodo& periodo);

    AppScope& scope_;
    QStackedWidget* vistas_;
    QScrollArea* scroll_;
    QWidget* tarjetas_;
    // Cards side by side: two when the panel is wide enough, else one.
    int columnas_ = 2;
};

class ProductosMasVendidosPanel : public PanelVentas {
    Q_OBJECT
public:
    static constexpr const char* kTitulo = "Productos más vendidos";
    static constexpr const char* kVacio = "Todavía no hay ventas en este período.";
    static constexpr const char* kError = "No pudimos cargar el ranking.";
    struct Periodo {
        QString etiqueta;
        QString clave;
    };
    static QList<Periodo> periodos();

    ProductosMasVendidosPanel(AppScope& scope, QWidget* parent = nullptr);

private:
    void mostrar();

    AppScope& scope_;
    QButtonGroup* chips_;
    QStackedWidget* vistas_;
    QLabel* mensaje_;
    QWidget* filas_;
    // The period of the rows shown.
    std::optional<QString> periodoMostrado_;
};

class OperacionesPanel : public PanelVentas {
    Q_OBJECT
public:
    static constexpr const char* kTitulo = "Operaciones";
    static constexpr const char* kVacio = "No hay ventas para mostrar.";
    static constexpr const char* kError = "No pudimos cargar las ventas.";
    struct Filtro {
        QString etiqueta;
        std::optional<QString> estado;
    };
    static QList<Filtro> filtros();

    OperacionesPanel(AppScope& scope, QWidget* parent = nullptr);

private:
    void mostrar();

    AppScope& scope_;
    QButtonGroup* chips_;
    QStackedWidget* vistas_;
    QLabel* mensaje_;
    QScrollArea* scroll_;
    QWidget* filas_;
    // The filter of the rows shown (none: "Todas"); unset before the first answer.
    std::optional<std::optional<QString>> filtroMostrado_;
};

class TendenciaPanel : public PanelVentas {
    Q_OBJECT
public:
    static constexpr const char* kTitulo = "Últimos 6 meses";
    static constexpr const char* kError = "No pudimos cargar la tendencia.";

    TendenciaPanel(AppScope& scope, QWidget* parent = nullptr);

private:
    void mostrar();

    AppScope& scope_;
    QStackedWidget* vistas_;
    QLabel* error_;
    TendenciaVentas* tendencia_;
};
