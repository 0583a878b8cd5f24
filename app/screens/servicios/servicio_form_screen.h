#pragma once
// "Nuevo servicio" / "Editar servicio" (the owner's): name, price (shown as
// "1500.00", read by the general rule of typed amounts), duration with its
// unit, an optional limit on check-ins and the active switch. A price that is
// not a number or is negative stops the save with "Escribí un precio válido."
// under it; other field messages come from the server (inline-fields rule).
// "Guardar" ("Guardando..." meanwhile) saves, reloads both service lists and
// closes.

#include "core/navigation/app_scaffold.h"
#include "models/servicio_model.h"

#include <QHash>
#include <QCoroTask>

#include <optional>

class AccionOcupada;
class AppScope;
class FilaFormulario;
class PrimaryButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
struct ValidationErrors;

class ServicioFormScreen : public AppScaffold {
    Q_OBJECT
public:
    // Without a service: a new one.
    ServicioFormScreen(AppScope& scope, std::optional<ServicioModel> servicio, QWidget* parent = nullptr);

    bool guardando() const;
    ServicioFormEntrada entrada() const;
    FilaFormulario* fila(const QString& clave) const { return filas_.value(clave); }
    QCoro::Task<> guardar();

private:
    ServicioFormScreen(AppScope& scope, std::optional<ServicioModel> servicio, QWidget* body, QWidget* parent);
    void mostrarErrores(const ValidationErrors& errores);
    void limpiarErrores();
    void mostrarLimite();

    AppScope& scope_;
    std::optional<ServicioModel> servicio_;
    QHash<QString, FilaFormulario*> filas_;
    QLineEdit* nombre_;
    QLineEdit* precio_;
    QLineEdit* duracion_;
    QButtonGroup* unidad_;
    QCheckBox* limitar_;
    QWidget* filaLimite_;
    QLineEdit* ingresos_;
    QButtonGroup* periodo_;
    QCheckBox* activo_;
    PrimaryButton* guardar_;
    AccionOcupada* accion_;
};
