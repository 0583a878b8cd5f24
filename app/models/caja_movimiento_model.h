#pragma once
// A cash movement (money put in, taken out, or a sale). Only its id is kept.

#include <QJsonObject>
#include <QString>

// Movement kinds this client sends.
namespace caja_movimiento_tipo {
inline const QLatin1String ingreso("ingreso");
inline const QLatin1String retiro("retiro");
}  // namespace caja_movimiento_tipo

struct CajaMovimientoModel {
    QString id;

    // Validates "tipo" (text), "monto" (whole number), "forma_pago" and "nota"
    // (text or null) and "created_at" (ISO-8601 or absent). Throws ParseError.
    static CajaMovimientoModel fromJson(const QJsonObject& json);

    bool operator==(const CajaMovimientoModel&) const = default;
};
