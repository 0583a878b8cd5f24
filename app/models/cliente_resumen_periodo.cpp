#include "models/cliente_resumen_periodo.h"

#include "core/network/json_read.h"

ClienteResumenPeriodo ClienteResumenPeriodo::fromJson(const QJsonObject& json)
{
    ClienteResumenPeriodo r;
    r.total = json::entero(json, "total");
    r.cantidad = json::entero(json, "cantidad");
    return r;
}
