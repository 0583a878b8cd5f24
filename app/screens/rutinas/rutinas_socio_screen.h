#pragma once
// "Rutinas de " + the member's name: the member's routines as cards (name,
// counts, date, author); a card opens its routine page. With "armar_rutinas"
// the floating "Nueva rutina" opens the editor for the member, and the
// routine it saves opens in its page. "Actualizar" (F5) reloads.

#include "core/navigation/app_scaffold.h"
#include "models/rutina_model.h"

class AppScope;
class PrimaryButton;
class QLabel;
class QListView;
class QStackedWidget;
class RutinasListModel;

class RutinasSocioScreen : public AppScaffold {
    Q_OBJECT
public:
    RutinasSocioScreen(AppScope& scope, QString socioId, QString socioNombre, QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    RutinasListModel* modelo() const { return modelo_; }
    void abrir(const QModelIndex& index);
    void nuevaRutina();

private:
    RutinasSocioScreen(AppScope& scope, QString socioId, QString socioNombre, QWidget* body, QWidget* parent);
    void mostrarEstado();
    void actualizarPermisos();
    bool puedeArmar() const;
    void abrirRutina(const QString& rutinaId);

    AppScope& scope_;
    QString socioId_;
    QString socioNombre_;
    QStackedWidget* estados_;
    QLabel* vacio_;
    QListView* lista_;
    RutinasListModel* modelo_;
    PrimaryButton* nueva_;
};
