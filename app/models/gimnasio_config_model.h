#pragma once
// The gym's check-in rules, and the check of what the settings form holds.

#include <QJsonObject>
#include <QString>

#include <variant>

struct GimnasioConfigModel {
    qint64 toleranciaDias = 0;  // days after expiry during which a member may still enter
    qint64 avisoDias = 5;  // days before expiry a member is warned
    bool avisosWhatsapp = false;  // automatic WhatsApp reminders

    // Absent or null keys keep their defaults.
    static GimnasioConfigModel fromJson(const QJsonObject& json);
    bool operator==(const GimnasioConfigModel&) const = default;
};

// The day fields as typed, and the switch's value. Both fields must read as
// whole numbers of 0 or more ("-1", "2.5", "" refused): otherwise the text
// that stops saving, "Escribí una cantidad de días válida.".
std::variant<GimnasioConfigModel, QString> validarGimnasioConfig(const QString& toleranciaDias,
                                                                 const QString& avisoDias, bool avisosWhatsapp);
