#include "models/point_device_model.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"

PointDeviceModel PointDeviceModel::fromJson(const QJsonObject& json)
{
    PointDeviceModel device{json::id(json, "id")};
    // The id goes into a path and names the terminal on screen: an empty one is unusable.
    if (device.id.isEmpty()) throw ParseError(QStringLiteral("Dato inválido en \"id\": vacío."));
    json::textoOpcional(json, "operating_mode");
    return device;
}
