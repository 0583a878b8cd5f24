/*
 * Sends the two pairing-session calls through the scope's ApiClient and returns each reply
 * undecoded.
 */
#include "services/sesiones_pos_api_service.h"

#include "core/network/api_client.h"
#include "core/state/app_scope.h"

#include <QJsonObject>

SesionesPosApiService::SesionesPosApiService(AppScope& scope) : api_(scope.get<ApiClient>()) {}

QCoro::Task<QJsonValue> SesionesPosApiService::crear()
{
    co_return co_await api_.post(QStringLiteral("/sesiones-pos"));
}

QCoro::Task<QJsonValue> SesionesPosApiService::parear(QString pairingToken)
{
    // The pairing token is the only field of the body.
    const QJsonObject body{{QStringLiteral("pairing_token"), pairingToken}};
    co_return co_await api_.post(QStringLiteral("/sesiones-pos/parear"), body);
}
