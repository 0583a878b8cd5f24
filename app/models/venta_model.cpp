#include "models/venta_model.h"

#include "core/network/json_read.h"
#include "models/model_json.h"

VentaModel VentaModel::fromJson(const QJsonObject& json)
{
    VentaModel v;
    v.id = json::id(json, "id");
    v.numero = json::entero(json, "numero");
    v.total = json::entero(json, "total");
    v.formaPago = json::texto(json, "forma_pago");
    json::texto(json, "tipo_comprobante");  // validated, not kept
    v.estado = json::textoOpcional(json, "estado").value_or(QStringLiteral("completada"));
    v.createdAt = json::fechaHoraOpcional(json, "created_at");
    v.subtotal = json::enteroOpcional(json, "subtotal");
    v.descuento = json::enteroOpcional(json, "descuento");
    if (auto u = model_json::objetoOpcional(json, "vendedor")) v.vendedor = json::textoOpcional(*u, "name");
    if (auto c = model_json::objetoOpcional(json, "cliente")) v.cliente = json::textoOpcional(*c, "nombre");
    v.motivoAnulacion = json::textoOpcional(json, "motivo_anulacion");
    json::fechaHoraOpcional(json, "anulada_at");  // validated, not kept
    v.items = model_json::listaOpcional(json, "items", &VentaItemModel::fromJson);
    if (auto p = model_json::objetoOpcional(json, "point_cobro"))
        v.cobradaConPoint = json::textoOpcional(*p, "estado") == QStringLiteral("aprobado");
    const QJsonValue arca = json.value(QLatin1String("comprobante_arca"));
    if (arca.isObject()) v.comprobanteArca = arca.toObject();
    v.sinConexion = false;
    return v;
}
