#pragma once
// "Nuevo socio" / "Editar socio": personal data, emergency contact and, for
// staff with "ver_ficha_medica", the medical record with the member's
// consent. The client checks none of the texts: the server's message for each
// field shows under it (inline-fields rule) and the general message on the
// snack bar. "Guardar" ("Guardando..." meanwhile; a second press or Enter
// does nothing) creates or updates the member, reloads the list (and, on
// edit, the member's page and history) and closes. A failed save keeps the
// form as typed.

#include "core/navigation/app_scaffold.h"
#include "models/socio_borrador.h"
#include "models/socio_model.h"

#include <QHash>
#include <QCoroTask>

#include <optional>

class AccionOcupada;
class AppScope;
class CampoFecha;
class FilaFormulario;
class PrimaryButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
struct ValidationErrors;

class SocioFormScreen : public AppScaffold {
    Q_OBJECT
public:
    // Without a member: a new one.
    SocioFormScreen(AppScope& scope, std::optional<SocioModel> socio, QWidget* parent = nullptr);

    bool guardando() const;
    bool conFichaMedica() const { return conFichaMedica_; }
    // What the form holds now.
    SocioFormEntrada entrada() const;
    // The row of a field by its JSON key (tests read its error).
    FilaFormulario* fila(const QString& clave) const { return filas_.value(clave); }
    QCoro::Task<> guardar();

private:
    SocioFormScreen(AppScope& scope, std::optional<SocioModel> socio, QWidget* body, QWidget* parent);
    void mostrarErrores(const ValidationErrors& errores);
    void limpiarErrores();

    AppScope& scope_;
    std::optional<SocioModel> socio_;
    bool conFichaMedica_;
    QHash<QString, FilaFormulario*> filas_;
    QHash<QString, QLineEdit*> lineas_;
    QHash<QString, QPlainTextEdit*> textos_;
    QLineEdit* descuento_;
    CampoFecha* nacimiento_;
    CampoFecha* aptoVence_ = nullptr;
    QCheckBox* consentimiento_ = nullptr;
    QLabel* consentimientoNota_ = nullptr;
    QCheckBox* activo_;
    PrimaryButton* guardar_;
    AccionOcupada* accion_;
};
