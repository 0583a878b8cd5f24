#pragma once
// The server calls of the point of sale's pairing sessions with a phone. Each
// returns the decoded reply; failures throw ApiError (ParseError for a 2xx
// reply that is not JSON).

#include <QJsonValue>
#include <QString>
#include <QCoroTask>

class ApiClient;
class AppScope;

class SesionesPosApiService {
public:
    explicit SesionesPosApiService(ApiClient& api) : api_(api) {}
    explicit SesionesPosApiService(AppScope& scope);

    // POST /sesiones-pos, no body: a new session {"id", "pairing_token"}.
    QCoro::Task<QJsonValue> crear();
    // POST /sesiones-pos/parear {"pairing_token"}: {"id"} of the session while it is valid.
    QCoro::Task<QJsonValue> parear(QString pairingToken);

private:
    ApiClient& api_;
};
