#pragma once
// The synchronisation calls: GET /sync/pull, POST /sync/push, and the replay
// of queued offline operations to their own endpoints.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>

class ApiClient;
class AppScope;

class SyncApiService {
public:
    explicit SyncApiService(ApiClient& api) : api_(api) {}
    static std::unique_ptr<SyncApiService> create(AppScope& scope);

    // GET /sync/pull (with "since" when given). The raw reply body, so the
    // caller can decode a large reply away from the UI thread.
    QCoro::Task<QByteArray> pull(std::optional<QString> since);
    // POST /sync/push {"device_id", "changes"}. The reply is not read.
    QCoro::Task<void> push(QJsonObject changes, QString deviceId);
    // POST of one queued body to its endpoint.
    QCoro::Task<void> enviarOperacion(QString path, QJsonObject body);
    // GET /caja/historial: the first page of the business's shifts, newest first.
    QCoro::Task<QJsonValue> historialDeCaja();

private:
    ApiClient& api_;
};
