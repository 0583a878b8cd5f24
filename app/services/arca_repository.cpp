#include "services/arca_repository.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"
#include "core/state/app_scope.h"
#include "services/arca_api_service.h"

#include <QJsonObject>

namespace {

QJsonObject objetoDe(const QJsonValue& v)
{
    if (!v.isObject()) throw ParseError(QStringLiteral("La respuesta del servidor no se pudo leer."));
    return v.toObject();
}

}  // namespace

ArcaRepository::ArcaRepository(AppScope& scope) : api_(scope.get<ArcaApiService>()) {}

QCoro::Task<ArcaEstado> ArcaRepository::estado()
{
    const QJsonValue json = co_await api_.estado();
    co_return ArcaEstado::fromJson(objetoDe(json));
}

QCoro::Task<ComprobanteArcaModel> ArcaRepository::facturar(QString ventaId)
{
    const QJsonValue json = co_await api_.facturar(std::move(ventaId));
    co_return ComprobanteArcaModel::fromJson(objetoDe(json));
}

QCoro::Task<EnlaceFactura> ArcaRepository::enlaceFactura(QString ventaId)
{
    const QJsonValue json = co_await api_.enlaceFactura(std::move(ventaId));
    const QJsonObject o = objetoDe(json);
    co_return EnlaceModel::fromJson(o);
}
