#include "models/enlace_model.h"

#include "core/network/json_read.h"

EnlaceModel EnlaceModel::fromJson(const QJsonObject& json)
{
    EnlaceModel e;
    e.enlace = json::texto(json, "enlace");
    e.whatsapp = json::texto(json, "whatsapp");
    return e;
}
