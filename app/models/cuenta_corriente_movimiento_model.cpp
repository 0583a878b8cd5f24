#include "models/cuenta_corriente_movimiento_model.h"

#include "core/network/json_read.h"
#include "models/model_json.h"

CuentaCorrienteMovimientoModel CuentaCorrienteMovimientoModel::fromJson(const QJsonObject& json)
{
    CuentaCorrienteMovimientoModel m;
    m.id = json::id(json, "id");
    m.tipo = json::texto(json, "tipo");
    m.monto = json::entero(json, "monto");
    m.createdAt = json::fechaHora(json, "created_at");
    if (auto u = model_json::objetoOpcional(json, "usuario")) m.usuario = json::textoOpcional(*u, "name");
    m.nota = json::textoOpcional(json, "nota");
    return m;
}
