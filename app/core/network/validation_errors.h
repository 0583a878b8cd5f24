#pragma once
// The validation-error body of a failed call, and the rules that turn any
// failure into a message for the user.

#include <QMap>
#include <QString>

#include <exception>
#include <optional>

struct ValidationErrors {
    // Field name to its first message.
    QMap<QString, QString> errors;
    // The text to show for the whole failure.
    QString message;

    // From a failed call (an ApiError); any other error gives the generic message.
    static ValidationErrors fromRequestError(const std::exception& error);
    std::optional<QString> forField(const QString& field) const;
};

namespace mensajes {
inline const QString kGenerico = QStringLiteral("Ocurrió un error. Intentá de nuevo.");
inline const QString kRevisaDatos = QStringLiteral("Revisá los datos ingresados.");
inline const QString kSinConexionFormulario = QStringLiteral("No se pudo conectar. Revisá tu conexión.");
}  // namespace mensajes

// Most actions and forms: the server's message for an HTTP failure, else the
// error's own text.
QString mensajeGeneral(const std::exception& error);

// The inline-fields rule of the member, service and registration forms: the
// form shows forField of each input under it and reports message. A reply's
// validation errors; no reply: no field messages and "No se pudo conectar.
// Revisá tu conexión."; a failure that is not a request failure: no field
// messages and its text by the general rule (so it never escapes a save).
ValidationErrors erroresEnLinea(const std::exception& error);

// Profile fields: the message of the field being saved, else the general
// message of an HTTP failure; other errors give their own text.
QString mensajeCampoPrimero(const std::exception& error, const QString& field);

// Login, tenant choice and password recovery.
QString mensajeDeLogin(const std::exception& error);

// Member import.
QString mensajeImportacion(const std::exception& error);

// Check-in kiosk: a 401 means leaving kiosk mode; otherwise a message.
struct ResultadoErrorKiosco {
    bool salirDelModo = false;
    QString mensaje;
};
ResultadoErrorKiosco mensajeKiosco(const std::exception& error);

// Leaving kiosk mode with an administrator's e-mail and password.
QString mensajeVerificacionAdmin(const std::exception& error);

// The text of any error for screens that show it as it is.
QString textoDeError(const std::exception& error);
