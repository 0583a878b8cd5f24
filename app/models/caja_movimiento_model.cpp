#include "models/caja_movimiento_model.h"

#include "core/network/json_read.h"

CajaMovimientoModel CajaMovimientoModel::fromJson(const QJsonObject& json)
{
    CajaMovimientoModel m;
    m.id = json::id(json, "id");
    json::texto(json, "tipo");
    json::entero(json, "monto");
    json::textoOpcional(json, "forma_pago");
    json::textoOpcional(json, "nota");
    json::fechaHoraOpcional(json, "created_at");
    return m;
}
