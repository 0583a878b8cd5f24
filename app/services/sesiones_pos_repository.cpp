/*
 * Reads pairing-session replies. crear hands the reply object to SesionPosModel, while parear
 * pulls the session id out of it. Both throw ParseError when the reply is not a JSON object.
 */
#include "services/sesiones_pos_repository.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"
#include "core/state/app_scope.h"
#include "services/sesiones_pos_api_service.h"

#include <QJsonObject>

namespace {
QJsonObject objetoDe(const QJsonValue& respuesta)
{
    if (!respuesta.isObject()) throw ParseError(QStringLiteral("La respuesta del servidor no se pudo leer."));
    return respuesta.toObject();
}
}  // namespace

// This constructor takes the service straight from the scope rather than delegating, unlike the
// other repositories here.
SesionesPosRepository::SesionesPosRepository(AppScope& scope) : api_(scope.get<SesionesPosApiService>()) {}

// Returns whatever instance scope.get gives, so every caller using the same scope shares it.
SesionesPosRepository& sesionesPosRepositoryProvider(AppScope& scope)
{
    return scope.get<SesionesPosRepository>();
}

QCoro::Task<SesionPosModel> SesionesPosRepository::crear()
{
    const QJsonValue respuesta = co_await api_.crear();
    co_return SesionPosModel::fromJson(objetoDe(respuesta));
}

QCoro::Task<QString> SesionesPosRepository::parear(QString pairingToken)
{
    const QJsonValue respuesta = co_await api_.parear(std::move(pairingToken));
    const QString id = json::id(objetoDe(respuesta), "id");
    // Only the emptiness of json::id's result is checked, so an empty id is rejected the same way
    // a missing one would be, with ParseError.
    if (id.isEmpty()) throw ParseError(QStringLiteral("Dato inválido en \"id\": vacío."));
    co_return id;
}
