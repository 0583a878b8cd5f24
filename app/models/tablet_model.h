#pragma once
// A machine turned into a check-in kiosk ("Recepción" when activated here).

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct TabletModel {
    QString id;
    QString nombre;
    std::optional<QDateTime> ultimoUsoAt;  // local time; none: never used

    // "Último uso: 07/03/2026 18:05" or "Todavía sin usar".
    QString ultimoUsoTexto() const;

    static TabletModel fromJson(const QJsonObject& json);
    bool operator==(const TabletModel&) const = default;
};
