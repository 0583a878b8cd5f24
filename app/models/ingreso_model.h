#pragma once
// One check-in of the log (typed at a kiosk, approved or refused, or let in by
// hand by staff) and the day's log with its counts.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct IngresoModel {
    QString id;
    bool aprobado = false;
    bool aptoVencido = false;  // the member's medical certificate had expired
    bool alertaSalud = false;  // the member has a health alert
    std::optional<QString> clienteId;  // none: the DNI matched nobody
    std::optional<QString> clienteNombre;  // "cliente"."nombre"
    std::optional<QString> servicioNombre;  // "membresia"."servicio_nombre"
    // Refusal reason, the kiosk's codes ("no_encontrado", "vencida", ...).
    std::optional<QString> motivo;
    std::optional<QString> dniFinal;  // the last digits typed, when no member matched
    bool manual = false;  // let in by hand
    std::optional<QString> usuarioNombre;  // "usuario"."name": who let the member in
    std::optional<QString> nota;  // the reason typed when letting in by hand
    std::optional<QDateTime> createdAt;  // local time

    // What happened, in one line: "Lo dejó pasar Ana: Paga mañana", the
    // service, "Aprobado", or the refusal ("Servicio vencido", ...).
    QString detalle() const;
    // The member's name, or "DNI terminado en " + the digits ("---" without them).
    QString titulo() const;

    // "id" and "aprobado" are required; ParseError when missing or of another kind.
    static IngresoModel fromJson(const QJsonObject& json);
    bool operator==(const IngresoModel&) const = default;
};

struct ResumenIngresosModel {
    qint64 aprobados = 0;
    qint64 rechazados = 0;
    qint64 manuales = 0;
    bool operator==(const ResumenIngresosModel&) const = default;
};

// The reply of a day's log: "data" (required) and "resumen" (null read as empty).
struct IngresosDelDiaModel {
    QList<IngresoModel> data;
    ResumenIngresosModel resumen;

    // "3 aprobados · 1 rechazados · 2 a mano".
    QString resumenTexto() const;

    static IngresosDelDiaModel fromJson(const QJsonObject& json);
    bool operator==(const IngresosDelDiaModel&) const = default;
};
