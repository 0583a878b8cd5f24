#pragma once
// A Mercado Pago Point terminal of the business: its id, which is also the
// name shown to the cashier.

#include <QJsonObject>
#include <QString>

struct PointDeviceModel {
    QString id;

    // Throws ParseError when "id" is missing or empty, or "operating_mode"
    // (checked, not kept) is not text.
    static PointDeviceModel fromJson(const QJsonObject& json);
    bool operator==(const PointDeviceModel&) const = default;
};
