#pragma once
// "Cobros con Point": every charge made on the business's Point terminals,
// newest first, with chips to filter by state and "Sin venta" for money taken
// with no sale recorded. Page 1 loads on opening, on a chip change and on
// "Actualizar"/F5 (replacing the list); "Cargar más" appends the next page. A
// reply that is not the newest load is discarded; a failed load offers
// "Reintentar", which repeats that same load.
//
// Rows show the amount in the plain style and the state, the time and the
// user, what became of the sale and the payment id in Mercado Pago. A charge
// that paid a sale is a button (click, Enter or Space) opening the sale's detail.

#include "core/navigation/app_scaffold.h"
#include "models/point_cobro_model.h"

#include <QList>
#include <QString>
#include <QCoroTask>

#include <optional>

class AppScope;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ProgressRing;

class PointCobrosScreen : public AppScaffold {
    Q_OBJECT
public:
    static constexpr const char* kTitulo = "Cobros con Point";
    static constexpr const char* kErrorCarga = "No pudimos cargar los cobros.";
    static constexpr const char* kVacio = "No hay cobros para mostrar.";
    static constexpr const char* kCobradoSinVenta = "Cobrado sin venta registrada";

    // A chip: its label, the "estado" it sends (none for every state), and
    // whether it asks for the charges without a sale.
    struct Filtro {
        QString etiqueta;
        std::optional<QString> estado;
        bool sinVenta = false;
    };
    static QList<Filtro> filtros();

    // What a row says: the title, the subtitle lines, the state's key for its
    // icon and colour ("aprobado", "rechazado", "cancelado", "devuelto",
    // "pendiente"), and whether the sale line is the amber warning.
    struct Fila {
        QString titulo;
        QStringList lineas;
        QString estado;
        bool sinVentaRegistrada = false;
    };
    static Fila fila(const PointCobroModel& cobro);

    explicit PointCobrosScreen(AppScope& scope, QWidget* parent = nullptr);

    // Reloads page 1 with the chosen chip.
    void actualizar();
    const QList<PointCobroModel>& cobros() const { return cobros_; }

private:
    PointCobrosScreen(AppScope& scope, QWidget* body, QWidget* parent);
    void elegirFiltro(int indice);
    void cargar(int pagina, bool reemplazar);
    QCoro::Task<> correrCarga(int secuencia, Filtro filtro, int pagina, bool reemplazar);
    void mostrar();
    QWidget* crearFila(const PointCobroModel& cobro);

    AppScope& scope_;
    int filtro_ = 0;
    QList<PointCobroModel> cobros_;
    int paginaActual_ = 0;
    bool hayMas_ = false;
    bool cargando_ = false;
    bool fallo_ = false;
    int secuencia_ = 0;
    // The last load asked for, repeated by "Reintentar".
    int ultimaPagina_ = 1;
    bool ultimaReemplaza_ = true;

    QButtonGroup* chips_;
    QStackedWidget* vistas_;
    ProgressRing* cargandoVacio_;
    QWidget* errorVacio_;
    QLabel* vacio_;
    QWidget* lista_;
    QVBoxLayout* filas_;
    int filasMostradas_ = 0;
    QWidget* pie_;
    ProgressRing* cargandoPie_;
    QPushButton* reintentarPie_;
    QPushButton* cargarMas_;
};
