#pragma once
// The server calls of the cash register. Each returns the decoded reply;
// failures throw ApiError (ParseError for a 2xx reply that is not JSON).

#include <QJsonValue>
#include <QString>
#include <QCoroTask>

#include <optional>

class ApiClient;
class AppScope;

class CajaApiService {
public:
    explicit CajaApiService(ApiClient& api) : api_(api) {}
    explicit CajaApiService(AppScope& scope);

    // GET /caja/actual?device_id=…: the open shift of the device (404 when none).
    QCoro::Task<QJsonValue> actual(QString deviceId);
    // POST /caja/abrir {"monto_inicial", "device_id", "nombre_dispositivo" (null when none)}, with "id" first
    // when given (the server keeps the shift under it, and a repeated request finds it).
    QCoro::Task<QJsonValue> abrir(QString deviceId, qint64 montoInicial, std::optional<QString> nombreDispositivo,
                                  std::optional<QString> id = std::optional<QString>());
    // POST /caja/movimiento {"tipo", "monto", "nota" (null when none), "device_id"}, with "id" when given.
    QCoro::Task<QJsonValue> registrarMovimiento(QString deviceId, qint64 monto, std::optional<QString> nota,
                                                QString tipo, std::optional<QString> id = std::optional<QString>());
    // POST /caja/cerrar {"monto_final_declarado", "device_id"}: the closed shift.
    QCoro::Task<QJsonValue> cerrar(qint64 montoFinalDeclarado, QString deviceId);
    // GET /caja/historial: paginated envelope of shifts.
    QCoro::Task<QJsonValue> historial();

private:
    ApiClient& api_;
};
