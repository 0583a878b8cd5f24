#include "services/arca_api_service.h"

#include "core/network/api_client.h"
#include "core/network/ruta.h"
#include "core/state/app_scope.h"

namespace {

// "/ventas/{id}" and the path below it.
QString rutaVenta(const QString& id, QLatin1String debajo)
{
    return QStringLiteral("/ventas/") + ruta::segmento(id) + debajo;
}

}  // namespace

ArcaApiService::ArcaApiService(AppScope& scope) : api_(scope.get<ApiClient>()) {}

QCoro::Task<QJsonValue> ArcaApiService::estado()
{
    co_return co_await api_.get(QStringLiteral("/arca/estado"));
}

QCoro::Task<QJsonValue> ArcaApiService::facturar(QString ventaId)
{
    co_return co_await api_.post(rutaVenta(ventaId, QLatin1String("/facturar")));
}

QCoro::Task<QJsonValue> ArcaApiService::enlaceFactura(QString ventaId)
{
    co_return co_await api_.post(rutaVenta(ventaId, QLatin1String("/factura/enlace")));
}
