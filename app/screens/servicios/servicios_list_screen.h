#pragma once
// "Servicios", the gym's plans: every service, inactive ones marked, as rows
// with their duration, limit and price. The owner ("admin_comercio") opens a
// row in the service form and creates one with "Nuevo servicio"; for others
// the rows do nothing. "Actualizar" (F5) reloads.

#include "core/navigation/app_scaffold.h"

class AppScope;
class QLabel;
class QListView;
class QStackedWidget;
class QToolButton;
class ServiciosListModel;
class ServiciosTodosProvider;

class ServiciosListScreen : public AppScaffold {
    Q_OBJECT
public:
    explicit ServiciosListScreen(AppScope& scope, QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    ServiciosListModel* modelo() const { return modelo_; }
    void abrir(const QModelIndex& index);
    void nuevoServicio();

private:
    ServiciosListScreen(AppScope& scope, QWidget* body, QWidget* parent);
    void mostrarEstado();
    void actualizarPermisos();
    bool esDueno() const;

    AppScope& scope_;
    ServiciosTodosProvider& provider_;
    QStackedWidget* estados_;
    QListView* lista_;
    ServiciosListModel* modelo_;
    QToolButton* nuevo_;
};
