#pragma once
// The "Artículos" section: live search over the catalogue (server first,
// local mirror without network), the articles as rows of a list view, and for
// staff with "modificar_articulos" the add button and the catalogue menu.

#include "core/navigation/app_scaffold.h"

class AppScope;
class ArticulosListModel;
class ArticulosListProvider;
class ProgressRing;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;

class ArticulosListScreen : public AppScaffold {
    Q_OBJECT
public:
    explicit ArticulosListScreen(AppScope& scope, QWidget* parent = nullptr);

    QLineEdit* buscador() const { return buscador_; }
    QListView* lista() const { return lista_; }
    ArticulosListModel* modelo() const { return modelo_; }

private:
    ArticulosListScreen(AppScope& scope, QWidget* body, QWidget* parent);
    void mostrarEstado();
    void actualizarPermisos();
    void abrirDetalle(const QModelIndex& index);
    void nuevoArticulo();

    AppScope& scope_;
    ArticulosListProvider& provider_;
    QLineEdit* buscador_;
    QStackedWidget* estados_;
    ProgressRing* cargando_;
    QLabel* error_;
    QLabel* vacio_;
    QListView* lista_;
    ArticulosListModel* modelo_;
    QToolButton* menu_;
    QToolButton* agregar_;
};
