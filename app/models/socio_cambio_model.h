#pragma once
// One entry of a change history: a member's own history and the business's
// change log use the same record. "cambios" keeps the members in the order
// the server sent them (read with json::leerOrdenado), so the lines that
// describe a change follow the order of the form that made it.

#include "core/network/json_ordenado.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct SocioCambioModel {
    QString accion;  // "creado", "actualizado", "eliminado", "ingreso_manual", ...
    QString entidad;  // "socio", "ficha", "membresia", "servicio", ...
    // The details in the server's order; null or absent read as empty.
    json::MiembrosEnOrden cambios;
    std::optional<QString> userNombre;  // who did it; none: the system
    std::optional<QString> sujetoNombre;  // whom it concerns
    std::optional<QDateTime> createdAt;  // local time

    // The value of one key of "cambios" (undefined when absent).
    QJsonValue cambio(const QString& clave) const;

    // Throws ParseError when "accion" or "entidad" is missing, "cambios" is
    // neither an object nor null, or a value has the wrong type.
    static SocioCambioModel fromJson(const json::ValorOrdenado& json);
};
