#pragma once
// The server's answer to one DNI typed on the check-in kiosk: whether the
// member may enter and what to tell them.

#include <QJsonObject>
#include <QString>

#include <optional>

struct VerificacionModel {
    bool aprobado = false;
    // Approved, but the member should see the front desk.
    bool pasarPorRecepcion = false;
    // Reason of a refusal ("no_encontrado", "inactivo", "sin_servicio",
    // "vencida", "sin_ingresos", "congelada" or another).
    std::optional<QString> motivo;
    std::optional<QString> nombre;
    std::optional<QString> servicio;
    std::optional<qint64> diasRestantes;
    // None when the service has no limit.
    std::optional<qint64> ingresosRestantes;
    // Expired, but inside the gym's grace days: still approved.
    bool enTolerancia = false;

    // "aprobado" is required; ParseError when it is missing or not a boolean.
    static VerificacionModel fromJson(const QJsonObject& json);
    bool operator==(const VerificacionModel&) const = default;
};
