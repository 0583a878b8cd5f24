// The model readers of server replies (articles, sales, customers, cash, the
// signed-in user, and the paginated envelope around them): any JSON gives a
// model or a ParseError; nothing else (no other exception, no crash, no
// undefined behaviour). The first byte picks the reader, the rest is the reply.

#include "fuzz_target.h"

#include "core/network/api_error.h"
#include "core/network/paginated_response.h"
#include "models/articulo_model.h"
#include "models/caja_model.h"
#include "models/caja_movimiento_model.h"
#include "models/caja_resumen_model.h"
#include "models/cliente_cuenta_corriente_model.h"
#include "models/cliente_estadisticas_model.h"
#include "models/cliente_model.h"
#include "models/cuenta_corriente_movimiento_model.h"
#include "models/producto_lookup_result.h"
#include "models/tenant_option.h"
#include "models/user_model.h"
#include "models/venta_item_model.h"
#include "models/venta_model.h"
#include "models/ventas_estadisticas_model.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Lector = void (*)(const QJsonValue&);

template <class T> void objeto(const QJsonValue& v)
{
    (void)T::fromJson(v.toObject());
}
template <class T> void pagina(const QJsonValue& v)
{
    (void)PaginatedResponse<T>::fromJson(v, &T::fromJson);
}

const Lector kLectores[] = {
    &objeto<ArticuloModel>,
    &pagina<ArticuloModel>,
    &objeto<ProductoLookupResult>,
    &objeto<VentaModel>,
    &pagina<VentaModel>,
    &objeto<VentaItemModel>,
    &objeto<VentasEstadisticasModel>,
    &objeto<EstadisticaMensualModel>,
    &objeto<ProductoMasVendidoModel>,
    &objeto<ClienteModel>,
    &pagina<ClienteModel>,
    &objeto<ClienteCuentaCorrienteModel>,
    &objeto<CuentaCorrienteMovimientoModel>,
    &objeto<ClienteEstadisticasModel>,
    &objeto<CajaModel>,
    &objeto<CajaMovimientoModel>,
    &objeto<CajaResumenModel>,
    &pagina<CajaModel>,
    &objeto<UserModel>,
    &objeto<TenantOption>,
};

}  // namespace

KORVALE_FUZZ_TARGET(modelos)
{
    if (size < 1) return 0;
    const QJsonDocument doc = QJsonDocument::fromJson(fuzz::bytes(data + 1, size - 1));
    if (!doc.isObject()) return 0;
    const Lector leer = kLectores[data[0] % std::size(kLectores)];
    try {
        leer(doc.object());
    } catch (const ParseError&) {
    }
    return 0;
}
