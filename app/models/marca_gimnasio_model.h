#pragma once
// The gym's brand shown on the check-in kiosk: its name and the address of
// its logo.

#include <QJsonObject>
#include <QString>

#include <optional>

struct MarcaGimnasioModel {
    QString nombre;  // empty when the server sends none
    std::optional<QString> logoUrl;

    static MarcaGimnasioModel fromJson(const QJsonObject& json);
    bool operator==(const MarcaGimnasioModel&) const = default;
};
