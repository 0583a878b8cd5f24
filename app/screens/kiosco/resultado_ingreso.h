#pragma once
// What the kiosk shows for one verification: the kind (approved, refused,
// error), the greeting, the headline and the detail lines, in order.

#include "models/verificacion_model.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kiosco_ui {
inline const QString kRecepcion = QStringLiteral("Pasá por recepción.");
inline const QString kSalirDelModo = QStringLiteral("Salir del modo ingreso");
inline const QString kDemasiadosIntentos = QStringLiteral("Demasiados intentos. Esperá un minuto.");
}  // namespace kiosco_ui

struct ResultadoIngreso {
    enum class Tipo { Aprobado, Rechazado, Error };
    Tipo tipo = Tipo::Error;
    std::optional<QString> saludo;  // "Hola, " + name
    QString titular;
    QStringList lineas;

    static ResultadoIngreso deVerificacion(const VerificacionModel& v);
    // A failed verification: the error text and "Pasá por recepción.".
    static ResultadoIngreso deError(const QString& texto);
    // The greeting, headline and lines as one text, for screen readers.
    QString textoCompleto() const;
    bool operator==(const ResultadoIngreso&) const = default;
};

// The line of a refusal's reason ("No pudimos aprobar el ingreso." for any
// reason not known, or none).
QString lineaDeMotivo(const std::optional<QString>& motivo);
