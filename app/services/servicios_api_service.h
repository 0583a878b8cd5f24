#pragma once
// The server calls of services and memberships. They live on the server
// only: no offline path. Failures throw ApiError (ParseError for a 2xx reply
// that is not JSON).

#include "models/nueva_membresia.h"
#include "models/servicio_model.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QCoroTask>

#include <optional>

class ApiClient;
class AppScope;

class ServiciosApiService {
public:
    explicit ServiciosApiService(ApiClient& api) : api_(api) {}
    explicit ServiciosApiService(AppScope& scope);

    // "nombre", "precio", "duracion_cantidad" (or null), "duracion_unidad",
    // "limite_ingresos" and "limite_periodo" (null without a limit), "activo".
    static QJsonObject cuerpo(const ServicioBorrador& servicio);
    // The sale body, every value a string: "id", "servicio_id", "forma_pago",
    // "device_id" and, only for a terminal charge, "mp_order_id".
    static QJsonObject cuerpoVenta(const NuevaMembresia& venta);

    // GET /gimnasio/servicios, with todos=1 for inactive ones too.
    QCoro::Task<QJsonValue> listar(bool todos);
    // POST /gimnasio/servicios without an id, PUT /gimnasio/servicios/{id} with one.
    QCoro::Task<QJsonValue> guardar(std::optional<QString> id, QJsonObject body);
    // GET /gimnasio/socios/{socioId}/membresias.
    QCoro::Task<QJsonValue> membresiasDe(QString socioId);
    // POST /gimnasio/socios/{socioId}/membresias.
    QCoro::Task<QJsonValue> asignar(QString socioId, QJsonObject body);
    // POST /gimnasio/membresias/{id}/congelar|descongelar|cancelar, no body.
    QCoro::Task<QJsonValue> congelar(QString id);
    QCoro::Task<QJsonValue> descongelar(QString id);
    QCoro::Task<QJsonValue> cancelar(QString id);

private:
    QCoro::Task<QJsonValue> accion(QString id, QLatin1String verbo);
    ApiClient& api_;
};
