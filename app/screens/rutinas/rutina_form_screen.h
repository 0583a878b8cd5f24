#pragma once
// "Nueva rutina" / "Editar rutina": the routine's name, goal and general
// instructions, and its exercises over up to seven days. One chip per day
// ("Día n (count)") selects it; "Otro día" adds one while there are fewer
// than seven. The selected day's exercises show as cards (picture, name,
// group, "Subir"/"Bajar" within the day, "Quitar", sets, repetitions,
// weight, rest, instructions). "Agregar ejercicios al día n" opens the
// picker; "Quitar día n" drops the day and moves the later days one earlier.
// "Guardar rutina" (a spinner meanwhile; never a second save while one runs)
// creates or updates the routine, reloads the member's routines and the
// routine, and closes, emitting guardada. A failure keeps every entry and
// shows its message in red at the end of the page.

#include "core/navigation/app_scaffold.h"
#include "models/rutina_borrador.h"
#include "models/rutina_model.h"

#include <QList>
#include <QCoroTask>

#include <optional>

class AppScope;
class PrimaryButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

class RutinaFormScreen : public AppScaffold {
    Q_OBJECT
public:
    // Without a routine: a new one for the member.
    RutinaFormScreen(AppScope& scope, QString socioId, std::optional<RutinaModel> rutina = std::nullopt,
                     QWidget* parent = nullptr);

    int dias() const { return dias_; }
    int diaSeleccionado() const { return diaSeleccionado_; }
    // Every entry in the routine's overall order.
    const QList<RutinaItemBorrador>& items() const { return items_; }
    // What the editor would send (or the text that stops saving).
    RutinaBorrador borrador() const;
    bool guardando() const { return guardando_; }
    QString mensaje() const;

    void seleccionarDia(int dia);
    void otroDia();
    void quitarDiaSeleccionado();
    // Moves the k-th exercise of the selected day (0-based) up or down within the day.
    void subir(int k);
    void bajar(int k);
    void quitar(int k);
    // Appends the exercises to day dia, in the order given, with empty fields.
    void agregarAlDia(int dia, const QList<EjercicioElegido>& elegidos);
    QCoro::Task<> guardar();

Q_SIGNALS:
    void guardada(const RutinaModel& rutina);

private:
    RutinaFormScreen(AppScope& scope, QString socioId, std::optional<RutinaModel> rutina, QWidget* body,
                     QWidget* parent);
    // Indexes in items_ of the selected day's exercises, in order.
    QList<int> indicesDelDia(int dia) const;
    void mostrarDias();
    void mostrarEjercicios();
    QWidget* tarjeta(int indice, int posicion, int total);
    void abrirSelector();
    void setGuardando(bool guardando);
    void setMensaje(const QString& texto);
    void enfocarLuego(const QString& nombre);

    AppScope& scope_;
    QString socioId_;
    std::optional<QString> rutinaId_;
    QList<RutinaItemBorrador> items_;
    int dias_ = 1;
    int diaSeleccionado_ = 1;
    bool guardando_ = false;
    QString enfocar_;

    QLineEdit* nombre_;
    QLineEdit* objetivo_;
    QPlainTextEdit* notas_;
    QWidget* chips_;
    QHBoxLayout* chipsLayout_;
    QWidget* tarjetas_;
    QVBoxLayout* tarjetasLayout_;
    QPushButton* agregar_;
    QPushButton* quitarDia_;
    QLabel* mensaje_;
    PrimaryButton* guardar_;
};
