#pragma once
// One movement of a current account (customers' and suppliers').

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct CuentaCorrienteMovimientoModel {
    QString id;
    // "venta" (a sale on account), "pago" (a payment); anything else is an adjustment.
    QString tipo;
    // Signed centavos: positive raises the debt, negative lowers it.
    qint64 monto = 0;
    QDateTime createdAt;
    // Name of the user who made it.
    std::optional<QString> usuario;
    std::optional<QString> nota;

    // Throws ParseError when "id", "tipo", "monto" or "created_at" is missing or invalid.
    static CuentaCorrienteMovimientoModel fromJson(const QJsonObject& json);

    bool operator==(const CuentaCorrienteMovimientoModel&) const = default;
};
