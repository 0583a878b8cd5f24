#pragma once
// "Entradas de " + name: every check-in of one member, newest first, a page
// at a time. Page 1 loads on opening; "Cargar más" under the list appends the
// next page while there is one (a spinner in its place while a page loads; a
// failure turns it into "Reintentar"). Nothing yet: "Todavía no tiene
// entradas."; a failure with nothing loaded: "No pudimos cargar las
// entradas." with "Reintentar". "Actualizar" (F5) loads again from page 1.
// Every load carries a sequence number and only the newest one's reply is
// used, so a reload during "Cargar más" never mixes pages.

#include "core/navigation/app_scaffold.h"
#include "models/ingreso_model.h"

#include <QCoroTask>

class AppScope;
class ListaIngresos;
class ProgressRing;
class QPushButton;

class SocioIngresosScreen : public AppScaffold {
    Q_OBJECT
public:
    SocioIngresosScreen(AppScope& scope, QString socioId, QString socioNombre, QWidget* parent = nullptr);

    // Loads from page 1 again, replacing what is shown.
    void recargar();
    // Loads the page after the last one loaded.
    void cargarMas();

    const QList<IngresoModel>& ingresos() const { return ingresos_; }
    ListaIngresos* lista() const { return lista_; }
    QPushButton* botonCargarMas() const { return cargarMas_; }
    ProgressRing* cargandoMas() const { return cargandoMas_; }

Q_SIGNALS:
    // A page's reply (or failure) arrived, whether it was used or not.
    void paginaRecibida(int pagina);

private:
    SocioIngresosScreen(AppScope& scope, QString socioId, QString socioNombre, QWidget* body, QWidget* parent);
    QCoro::Task<> cargar(int pagina);
    void mostrarPie();

    AppScope& scope_;
    QString socioId_;
    QList<IngresoModel> ingresos_;
    int ultimaPagina_ = 0;
    bool hayMas_ = false;
    bool cargando_ = false;
    bool falloMas_ = false;
    quint64 secuencia_ = 0;
    ListaIngresos* lista_;
    QWidget* pie_;
    QPushButton* cargarMas_;
    ProgressRing* cargandoMas_;
};
