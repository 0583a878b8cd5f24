#pragma once
// A customer's purchases in one period: the amount and the number of sales.

#include <QJsonObject>

struct ClienteResumenPeriodo {
    // Centavos.
    qint64 total = 0;
    qint64 cantidad = 0;

    // Throws ParseError when "total" or "cantidad" is missing or not a whole number.
    static ClienteResumenPeriodo fromJson(const QJsonObject& json);

    bool operator==(const ClienteResumenPeriodo&) const = default;
};
