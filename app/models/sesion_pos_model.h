#pragma once
// A pairing session of the point of sale with a phone: its id names the
// realtime channel, its pairing token is what the phone presents (shown as a
// QR code).

#include <QJsonObject>
#include <QString>

struct SesionPosModel {
    QString id;
    QString pairingToken;

    static SesionPosModel fromJson(const QJsonObject& json);
    bool operator==(const SesionPosModel&) const = default;
};
