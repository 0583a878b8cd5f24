#include "core/offline/sync_api_service.h"

#include "core/network/api_client.h"
#include "core/state/app_scope.h"

std::unique_ptr<SyncApiService> SyncApiService::create(AppScope& scope)
{
    return std::make_unique<SyncApiService>(scope.get<ApiClient>());
}

QCoro::Task<QByteArray> SyncApiService::pull(std::optional<QString> since)
{
    QueryParams query;
    if (since) query.append({QStringLiteral("since"), *since});
    const QString path = QStringLiteral("/sync/pull");
    co_return co_await api_.getBytes(path, query);
}

QCoro::Task<void> SyncApiService::push(QJsonObject changes, QString deviceId)
{
    // Built on statements of its own: the coroutine rule (docs/architecture.md).
    QJsonObject body;
    body.insert(QStringLiteral("device_id"), deviceId);
    body.insert(QStringLiteral("changes"), changes);
    const QString path = QStringLiteral("/sync/push");
    co_await api_.post(path, body);
}

QCoro::Task<void> SyncApiService::enviarOperacion(QString path, QJsonObject body)
{
    co_await api_.post(path, body);
}

QCoro::Task<QJsonValue> SyncApiService::historialDeCaja()
{
    const QString path = QStringLiteral("/caja/historial");
    co_return co_await api_.get(path);
}
