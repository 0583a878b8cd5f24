/*
 * Reads the barcode lookup reply: the article when origen is "comercio", otherwise the
 * suggestion's three texts.
 */
#include "models/producto_lookup_result.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"
#include "models/model_json.h"

namespace {
const QLatin1String kComercio("comercio");
using model_json::objetoOpcional;
}  // namespace

bool ProductoLookupResult::esArticuloPropio() const
{
    // A "comercio" reply without an "articulo" object is not an own article, so origen alone does
    // not guarantee that articulo is set.
    return origen == kComercio && articulo.has_value();
}

ProductoLookupResult ProductoLookupResult::fromJson(const QJsonObject& json)
{
    ProductoLookupResult r;
    r.origen = json::texto(json, "origen");
    if (r.origen == kComercio) {
        if (auto a = objetoOpcional(json, "articulo")) r.articulo = ArticuloModel::fromJson(*a);
    } else if (auto s = objetoOpcional(json, "sugerencia")) {
        r.descripcion = json::textoOpcional(*s, "descripcion");
        r.marca = json::textoOpcional(*s, "marca");
        r.imagenUrl = json::textoOpcional(*s, "imagen_url");
    }
    return r;
}
