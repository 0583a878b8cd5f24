#pragma once
// A sale as the server sends it, or as recorded offline (sinConexion).
// Money in integer centavos.

#include "models/venta_item_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

struct VentaModel {
    QString id;
    // Assigned by the server; 0 for a sale recorded offline.
    qint64 numero = 0;
    // Amount charged, after discount.
    qint64 total = 0;
    // Payment method key ("efectivo", "tarjeta", ...).
    QString formaPago;
    // "completada" or "anulada".
    QString estado = QStringLiteral("completada");
    std::optional<QDateTime> createdAt;
    std::optional<qint64> subtotal;
    std::optional<qint64> descuento;
    // Name of the user who sold.
    std::optional<QString> vendedor;
    // Customer name; none for "Consumidor final".
    std::optional<QString> cliente;
    std::optional<QString> motivoAnulacion;
    QList<VentaItemModel> items;
    // Paid on a Point terminal ("point_cobro" → "estado" is "aprobado").
    bool cobradaConPoint = false;
    // The tax-authority voucher object, kept as sent for the invoicing models.
    std::optional<QJsonObject> comprobanteArca;
    // True only for the sale returned by the offline recording.
    bool sinConexion = false;

    bool estaAnulada() const { return estado == QLatin1String("anulada"); }

    // A sale read from the server (sinConexion false). Throws ParseError when
    // "id", "numero", "total", "forma_pago" or "tipo_comprobante" is missing,
    // an amount is not a whole number, a date is malformed, or an item is invalid.
    static VentaModel fromJson(const QJsonObject& json);

    bool operator==(const VentaModel&) const = default;
};
