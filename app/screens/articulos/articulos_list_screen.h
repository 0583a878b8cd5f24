#pragma once
// The "Artículos" section: live search over the catalogue (server first,
// local mirror without network), the articles as rows of a list view, and for
// staff with "modificar_articulos" the add button and the catalogue menu.

#include "core/navigation/app_scaffold.h"

#include <QCoroTask>

#include <optional>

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
    // The next stretch of the mirror's rows, below the rows shown.
    QCoro::Task<> traerMas();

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
    // The search of the rows shown, and a count of the answers shown: a
    // stretch asked for an older answer is dropped.
    std::optional<QString> busquedaMostrada_;
    quint64 respuesta_ = 0;
};
