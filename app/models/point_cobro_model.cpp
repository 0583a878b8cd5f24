#include "models/point_cobro_model.h"

#include "core/network/json_read.h"
#include "models/model_json.h"

PointCobroModel PointCobroModel::fromJson(const QJsonObject& json)
{
    PointCobroModel c;
    c.id = json::id(json, "id");
    c.monto = json::entero(json, "monto");
    c.estado = json::texto(json, "estado");
    json::id(json, "terminal_id");  // checked, not kept
    c.createdAt = json::fechaHoraOpcional(json, "created_at");
    if (const auto venta = model_json::objetoOpcional(json, "venta")) {
        c.ventaId = json::id(*venta, "id");
        c.ventaNumero = json::enteroOpcional(*venta, "numero");
        c.ventaEstado = json::textoOpcional(*venta, "estado");
    }
    if (const auto usuario = model_json::objetoOpcional(json, "usuario"))
        c.usuario = json::textoOpcional(*usuario, "name");
    json::idOpcional(json, "mp_order_id");  // checked, not kept
    c.mpPaymentId = json::idOpcional(json, "mp_payment_id");
    return c;
}
