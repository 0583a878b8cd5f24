#pragma once
// A business the user may choose at sign-in.

#include <QJsonObject>
#include <QList>
#include <QString>

struct TenantOption {
    QString id;
    QString nombreComercio;

    static TenantOption fromJson(const QJsonObject& json);
    bool operator==(const TenantOption&) const = default;
};
