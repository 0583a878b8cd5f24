#pragma once
// "Socios", the members section: a search over name and DNI that runs 300 ms
// after the last keystroke, the members as rows of a list view with their
// health and certificate marks, and for staff with "modificar_socios" the
// new-member button and the import and export menu. Choosing a row opens the
// member's page.

#include "core/navigation/app_scaffold.h"

#include <QByteArray>
#include <QCoroTask>

class AppScope;
class BusquedaRemota;
class ProgressRing;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;
class SociosListModel;
class SociosListProvider;

class SociosListScreen : public AppScaffold {
    Q_OBJECT
public:
    static constexpr int kEsperaBusquedaMs = 300;

    explicit SociosListScreen(AppScope& scope, QWidget* parent = nullptr);

    QLineEdit* buscador() const { return buscador_; }
    QListView* lista() const { return lista_; }
    SociosListModel* modelo() const { return modelo_; }
    BusquedaRemota* busqueda() const { return busqueda_; }

private:
    SociosListScreen(AppScope& scope, QWidget* body, QWidget* parent);
    void mostrarEstado();
    void actualizarPermisos();
    void abrir(const QModelIndex& index);
    void nuevoSocio();
    // The menu "Importar y exportar": one file operation at a time.
    bool puedeImportar();
    QCoro::Task<> importarSocios();
    QCoro::Task<> descargarPlanilla();
    QCoro::Task<> exportarSocios();
    // The save chooser, then the whole file or nothing; "Guardado en " + path.
    QCoro::Task<> guardarComo(QString titulo, QString nombre, QByteArray bytes);

    AppScope& scope_;
    SociosListProvider& provider_;
    QLineEdit* buscador_;
    BusquedaRemota* busqueda_;
    QStackedWidget* estados_;
    QLabel* error_;
    QLabel* vacio_;
    QListView* lista_;
    SociosListModel* modelo_;
    QToolButton* menu_;
    QToolButton* nuevo_;
    bool archivoEnCurso_ = false;
};
