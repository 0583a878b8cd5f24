#include "models/sesion_pos_model.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"

SesionPosModel SesionPosModel::fromJson(const QJsonObject& json)
{
    SesionPosModel sesion{json::id(json, "id"), json::texto(json, "pairing_token")};
    // Both name things outside this record (a channel, a QR code): an empty one is unusable.
    if (sesion.id.isEmpty()) throw ParseError(QStringLiteral("Dato inválido en \"id\": vacío."));
    if (sesion.pairingToken.isEmpty()) throw ParseError(QStringLiteral("Dato inválido en \"pairing_token\": vacío."));
    return sesion;
}
