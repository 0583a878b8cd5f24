#pragma once
// A credit note: part of a sale given back, as the server sends it. Money in
// integer centavos.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One returned line of a credit note.
struct NotaCreditoItemModel {
    // The sale line returned.
    QString ventaItemId;
    QString descripcion;
    // Units returned.
    qint64 cantidad = 0;
    qint64 precioUnitario = 0;

    // Throws ParseError when "venta_item_id", "articulo" → "descripcion",
    // "cantidad", "precio_unitario" or "subtotal" is missing or of the wrong kind.
    static NotaCreditoItemModel fromJson(const QJsonObject& json);
    bool operator==(const NotaCreditoItemModel&) const = default;
};

struct NotaCreditoModel {
    QString id;
    // Shown as "NC #" + numero.
    qint64 numero = 0;
    // Amount credited.
    qint64 total = 0;
    QString motivo;
    std::optional<QDateTime> createdAt;
    // Number of the credited sale.
    std::optional<qint64> ventaNumero;
    QList<NotaCreditoItemModel> items;

    // Throws ParseError when "id", "numero", "total" or "motivo" is missing,
    // when "subtotal", "cliente" → "nombre", "vendedor" → "name" or
    // "venta" → "numero" is of the wrong kind, a date is malformed or an item is invalid.
    static NotaCreditoModel fromJson(const QJsonObject& json);
    bool operator==(const NotaCreditoModel&) const = default;
};

// A line to return in a new credit note: the sale line and the units.
struct NotaCreditoItemDraft {
    QString ventaItemId;
    qint64 cantidad = 0;
    bool operator==(const NotaCreditoItemDraft&) const = default;
};
