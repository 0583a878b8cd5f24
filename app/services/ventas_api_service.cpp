#include "services/ventas_api_service.h"

#include "core/network/api_client.h"
#include "core/network/ruta.h"
#include "core/state/app_scope.h"

#include <QJsonArray>

namespace {

// "/ventas/{id}" and the paths below it.
QString rutaVenta(const QString& id, QLatin1String debajo = {})
{
    return QStringLiteral("/ventas/") + ruta::segmento(id) + debajo;
}

}  // namespace

VentasApiService::VentasApiService(AppScope& scope) : api_(scope.get<ApiClient>()) {}

QJsonObject VentasApiService::cuerpoCrear(const NuevaVenta& venta, const QString& deviceId)
{
    QJsonObject body;
    if (venta.ventaId) body.insert(QStringLiteral("id"), *venta.ventaId);
    body.insert(QStringLiteral("tipo_comprobante"), venta.facturar ? QStringLiteral("F") : QStringLiteral("X"));
    body.insert(QStringLiteral("forma_pago"), venta.formaPago);
    body.insert(QStringLiteral("device_id"), deviceId);
    if (venta.clienteId) body.insert(QStringLiteral("cliente_id"), *venta.clienteId);
    if (venta.mpOrderId) body.insert(QStringLiteral("mp_order_id"), *venta.mpOrderId);
    QJsonArray lineas;
    for (const CartItem& item : venta.items)
        lineas.append(QJsonObject{{QStringLiteral("articulo_id"), item.articulo.id},
                                  {QStringLiteral("cantidad"), item.cantidad}});
    body.insert(QStringLiteral("items"), lineas);
    return body;
}

QCoro::Task<QJsonValue> VentasApiService::crear(QJsonObject body)
{
    api_.sinEsperarSiNoResponde();  // an offline path follows
    co_return co_await api_.post(QStringLiteral("/ventas"), body);
}

QCoro::Task<QJsonValue> VentasApiService::listar(std::optional<QString> estado)
{
    QueryParams query;
    if (estado) query.append({QStringLiteral("estado"), *estado});
    query.append({QStringLiteral("page"), QStringLiteral("1")});
    co_return co_await api_.get(QStringLiteral("/ventas"), query);
}

QCoro::Task<QJsonValue> VentasApiService::ver(QString id)
{
    co_return co_await api_.get(rutaVenta(id));
}

QCoro::Task<QJsonValue> VentasApiService::anular(QString id, QString motivo)
{
    const QJsonObject body{{QStringLiteral("motivo"), motivo}};
    co_return co_await api_.post(rutaVenta(id, QLatin1String("/anular")), body);
}

QCoro::Task<QJsonValue> VentasApiService::estadisticas()
{
    co_return co_await api_.get(QStringLiteral("/ventas/estadisticas"));
}

QCoro::Task<QJsonValue> VentasApiService::estadisticasMensuales()
{
    co_return co_await api_.get(QStringLiteral("/ventas/estadisticas-mensuales"));
}

QCoro::Task<QJsonValue> VentasApiService::productosMasVendidos(QString periodo)
{
    const QueryParams query{{QStringLiteral("periodo"), periodo}};
    co_return co_await api_.get(QStringLiteral("/ventas/productos-mas-vendidos"), query);
}
