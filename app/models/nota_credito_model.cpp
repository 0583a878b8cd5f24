#include "models/nota_credito_model.h"

#include "core/network/json_read.h"
#include "models/model_json.h"

NotaCreditoItemModel NotaCreditoItemModel::fromJson(const QJsonObject& json)
{
    NotaCreditoItemModel i;
    i.ventaItemId = json::id(json, "venta_item_id");
    i.descripcion = json::texto(model_json::objeto(json, "articulo"), "descripcion");
    i.cantidad = json::entero(json, "cantidad");
    i.precioUnitario = json::entero(json, "precio_unitario");
    json::entero(json, "subtotal");  // validated, not kept
    return i;
}

NotaCreditoModel NotaCreditoModel::fromJson(const QJsonObject& json)
{
    NotaCreditoModel n;
    n.id = json::id(json, "id");
    n.numero = json::entero(json, "numero");
    n.total = json::entero(json, "total");
    n.motivo = json::texto(json, "motivo");
    n.createdAt = json::fechaHoraOpcional(json, "created_at");
    // Validated, not kept.
    json::enteroOpcional(json, "subtotal");
    if (auto c = model_json::objetoOpcional(json, "cliente")) json::textoOpcional(*c, "nombre");
    if (auto u = model_json::objetoOpcional(json, "vendedor")) json::textoOpcional(*u, "name");
    if (auto v = model_json::objetoOpcional(json, "venta")) n.ventaNumero = json::enteroOpcional(*v, "numero");
    n.items = model_json::listaOpcional(json, "items", &NotaCreditoItemModel::fromJson);
    return n;
}
