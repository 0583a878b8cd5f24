#include "models/caja_model.h"

#include "core/network/json_read.h"
#include "models/model_json.h"

CajaModel CajaModel::fromJson(const QJsonObject& json)
{
    CajaModel c;
    c.id = json::id(json, "id");
    c.montoInicial = json::entero(json, "monto_inicial");
    c.montoFinalDeclarado = json::enteroOpcional(json, "monto_final_declarado");
    c.montoFinalCalculado = json::enteroOpcional(json, "monto_final_calculado");
    c.diferencia = json::enteroOpcional(json, "diferencia");
    c.estado = json::texto(json, "estado");
    c.cerradaAt = json::fechaHoraOpcional(json, "cerrada_at");
    if (auto u = model_json::objetoOpcional(json, "usuario")) c.usuario = json::textoOpcional(*u, "name");
    c.nombreDispositivo = json::textoOpcional(json, "nombre_dispositivo");
    if (auto r = model_json::objetoOpcional(json, "resumen")) c.resumen = CajaResumenModel::fromJson(*r);
    c.pendienteSync = false;
    return c;
}
