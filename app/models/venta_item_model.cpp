#include "models/venta_item_model.h"

#include "core/network/json_read.h"
#include "models/articulo_model.h"
#include "models/model_json.h"

VentaItemModel VentaItemModel::fromJson(const QJsonObject& json)
{
    VentaItemModel i;
    i.id = json::id(json, "id");
    const QJsonObject articulo = model_json::objeto(json, "articulo");
    i.descripcion = json::texto(articulo, "descripcion");
    i.cantidad = json::entero(json, "cantidad");
    i.precioUnitario = json::entero(json, "precio_unitario");
    i.subtotal = json::entero(json, "subtotal");
    i.alicuotaIva = leerAlicuotaIva(articulo.value(QLatin1String("alicuota_iva")));
    return i;
}
