#include "services/socios_repository.h"

#include "core/network/api_error.h"
#include "core/network/json_ordenado.h"
#include "core/state/app_scope.h"
#include "services/socios_api_service.h"

namespace {
SocioModel socioDe(const QJsonValue& reply)
{
    if (!reply.isObject()) throw ParseError(QStringLiteral("Respuesta inválida del servidor."));
    return SocioModel::fromJson(reply.toObject());
}
}  // namespace

SociosRepository::SociosRepository(AppScope& scope) : SociosRepository(scope.get<SociosApiService>()) {}

QCoro::Task<PaginatedResponse<SocioModel>> SociosRepository::listar(QString search)
{
    const QString texto = search.trimmed();
    const QJsonValue reply = co_await api_.listar(texto);
    co_return PaginatedResponse<SocioModel>::fromJson(reply, &SocioModel::fromJson);
}

QCoro::Task<SocioModel> SociosRepository::ver(QString id)
{
    const QJsonValue reply = co_await api_.ver(id);
    co_return socioDe(reply);
}

QCoro::Task<SocioModel> SociosRepository::crear(SocioBorrador socio)
{
    QJsonObject body = SociosApiService::cuerpo(socio);
    const QJsonValue reply = co_await api_.crear(std::move(body));
    co_return socioDe(reply);
}

QCoro::Task<SocioModel> SociosRepository::actualizar(QString id, SocioBorrador socio)
{
    QJsonObject body = SociosApiService::cuerpo(socio);
    const QJsonValue reply = co_await api_.actualizar(std::move(id), std::move(body));
    co_return socioDe(reply);
}

QCoro::Task<PaginatedResponse<SocioCambioModel>> SociosRepository::historial(QString id)
{
    const QByteArray bytes = co_await api_.historial(id);
    co_return PaginatedResponse<SocioCambioModel>::fromOrdenado(json::leerOrdenado(bytes), &SocioCambioModel::fromJson);
}
