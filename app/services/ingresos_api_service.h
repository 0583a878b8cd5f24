#pragma once
// The server calls of check-in. The kiosk's own calls carry the header
// "X-Tablet-Token" and no user's sign-in: they go through a client of their
// own that never holds a bearer token, even while a user's sign-in is
// restored in the background. Activating a tablet is the signed-in user's
// call. Failures throw ApiError (ParseError for a 2xx reply that is not JSON).

#include <QJsonValue>
#include <QString>
#include <QCoroTask>

#include <memory>

class ApiClient;
class AppScope;

class IngresosApiService {
public:
    explicit IngresosApiService(ApiClient& api);
    explicit IngresosApiService(AppScope& scope);
    ~IngresosApiService();

    // POST /gimnasio/tablets {"nombre": "Recepción"}, as the signed-in user.
    QCoro::Task<QJsonValue> activarTablet();
    // GET /gimnasio/tablet/marca.
    QCoro::Task<QJsonValue> marca(QString tabletToken);
    // POST /gimnasio/tablet/verificar {"dni": dni}.
    QCoro::Task<QJsonValue> verificar(QString tabletToken, QString dni);
    // POST /gimnasio/tablet/salir {"email": email, "password": password}.
    QCoro::Task<QJsonValue> salir(QString tabletToken, QString email, QString password);

private:
    ApiClient& api_;
    // Same server and time-outs as api_, never a bearer token.
    std::unique_ptr<ApiClient> kiosco_;
};
