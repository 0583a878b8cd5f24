#pragma once
// One line of a sale as the server sends it. Money in integer centavos.

#include <QJsonObject>
#include <QString>

struct VentaItemModel {
    QString id;
    // The article's description at the time of sale.
    QString descripcion;
    qint64 cantidad = 0;
    qint64 precioUnitario = 0;
    qint64 subtotal = 0;
    // The article's VAT rate in percent; 21 when absent or unreadable.
    double alicuotaIva = 21.0;

    // Throws ParseError when "id", "articulo" (with "descripcion"), "cantidad",
    // "precio_unitario" or "subtotal" is missing or of the wrong kind.
    static VentaItemModel fromJson(const QJsonObject& json);

    bool operator==(const VentaItemModel&) const = default;
};
