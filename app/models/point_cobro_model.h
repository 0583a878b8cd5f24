#pragma once
// One charge made on a Point terminal, as listed in "Cobros con Point".
// Money in integer centavos.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct PointCobroModel {
    QString id;
    qint64 monto = 0;
    // "aprobado", "rechazado", "cancelado", "devuelto" or a pending state ("esperando").
    QString estado;
    // Local time of the charge.
    std::optional<QDateTime> createdAt;
    // The sale recorded for this charge.
    std::optional<QString> ventaId;
    std::optional<qint64> ventaNumero;
    std::optional<QString> ventaEstado;
    // The user who charged.
    std::optional<QString> usuario;
    // The payment id in Mercado Pago.
    std::optional<QString> mpPaymentId;

    bool tieneVenta() const { return ventaId.has_value(); }
    bool ventaAnulada() const { return ventaEstado == QStringLiteral("anulada"); }
    // Money was taken but no sale recorded it.
    bool cobradoSinVenta() const { return estado == QLatin1String("aprobado") && !tieneVenta(); }

    // Throws ParseError when "id", "monto", "estado" or "terminal_id" is
    // missing, the amount is not a whole number, a date is malformed or
    // "venta"/"usuario" is not an object.
    static PointCobroModel fromJson(const QJsonObject& json);
    bool operator==(const PointCobroModel&) const = default;
};
