#include "models/cliente_estadisticas_model.h"

#include "models/model_json.h"

ClienteEstadisticasModel ClienteEstadisticasModel::fromJson(const QJsonObject& json)
{
    ClienteEstadisticasModel e;
    e.hoy = ClienteResumenPeriodo::fromJson(model_json::objeto(json, "hoy"));
    e.mes = ClienteResumenPeriodo::fromJson(model_json::objeto(json, "mes"));
    e.anio = ClienteResumenPeriodo::fromJson(model_json::objeto(json, "anio"));
    return e;
}
