#pragma once
// "Ejercicios del día n": the exercise picker. A search field ("Buscar
// ejercicio") and choice chips ("Todos" and the nine groups) filter the
// candidates: the gym's own exercises first (none while they load or after a
// failure), then the catalogue in its order. The grid (a list view in icon
// mode over EjerciciosGridModel) shows each card with its picture, a
// "Propio" badge on own exercises, the name and the group; a click, Space or
// Enter selects or unselects it. "Agregar n" returns the selection in the
// order it was made (agregados) and closes. "Ejercicio propio" opens the
// own-exercise dialog; the new exercise reloads the list and joins the
// selection.

#include "core/navigation/app_scaffold.h"
#include "models/ejercicio_busqueda.h"
#include "models/rutina_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QStyledItemDelegate>
#include <QCoroTask>

class AppScope;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// The cards of the picker.
class EjerciciosGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { RolGrupo = Qt::UserRole + 1, RolPropio, RolSeleccionado, RolClave };

    EjerciciosGridModel(AppScope& scope, QObject* parent = nullptr);

    void setCandidatos(QList<EjercicioElegido> candidatos);
    const QList<EjercicioElegido>& candidatos() const { return candidatos_; }
    void setSeleccion(const SeleccionEjercicios* seleccion);
    // Every card's selection mark changed.
    void seleccionCambiada();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    AppScope& scope() const { return scope_; }

private:
    AppScope& scope_;
    QList<EjercicioElegido> candidatos_;
    const SeleccionEjercicios* seleccion_ = nullptr;
    QSet<QString> conectadas_;  // photos whose arrival redraws their card
};

class EjercicioTarjetaDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit EjercicioTarjetaDelegate(EjerciciosGridModel* model, QObject* parent = nullptr);
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    EjerciciosGridModel* model_;
};

class ElegirEjerciciosScreen : public AppScaffold {
    Q_OBJECT
public:
    ElegirEjerciciosScreen(AppScope& scope, int dia, QWidget* parent = nullptr);

    int dia() const { return dia_; }
    void setBusqueda(const QString& texto);
    // Empty: "Todos".
    void setGrupo(const QString& grupo);
    const QList<EjercicioElegido>& candidatos() const;
    const SeleccionEjercicios& seleccion() const { return seleccion_; }
    // Selects or unselects the card in that row.
    void alternar(int fila);
    // A new own exercise: reloads the own exercises and adds it to the selection.
    void agregarNuevo(const EjercicioElegido& nuevo);
    // Emits agregados with the selection and closes.
    void confirmar();

Q_SIGNALS:
    void agregados(const QList<EjercicioElegido>& elegidos);

private:
    ElegirEjerciciosScreen(AppScope& scope, int dia, QWidget* body, QWidget* parent);
    void filtrar();
    void mostrarSeleccion();
    QCoro::Task<> nuevoEjercicio();

    AppScope& scope_;
    int dia_;
    QString grupo_;
    SeleccionEjercicios seleccion_;
    EjerciciosGridModel* model_;
    QLineEdit* busqueda_;
    QButtonGroup* grupos_;
    QListView* grilla_;
    QLabel* vacio_;
    QPushButton* agregar_;
};
