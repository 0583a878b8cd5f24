/*
 * Builds the requests of the customer endpoints over the ApiClient from the scope and returns each
 * decoded reply. Paths for a single customer come from rutaCliente, which passes the id through
 * ruta::segmento and appends an optional sub-path. cuerpo turns a ClienteBorrador into a JSON
 * body, while crear and actualizar take a body ready made. Only listar and crear call
 * sinEsperarSiNoResponde before their request.
 */
#include "services/clientes_api_service.h"

#include "core/network/api_client.h"
#include "core/network/ruta.h"
#include "core/state/app_scope.h"

namespace {

// "/clientes/{id}" and the paths below it.
QString rutaCliente(const QString& id, QLatin1String debajo = {})
{
    // The id goes through ruta::segmento rather than straight into the path; e.g. rutaCliente(id,
    // "/pagos") gives "/clientes/", then the segment, then "/pagos".
    return QStringLiteral("/clientes/") + ruta::segmento(id) + debajo;
}

}  // namespace

ClientesApiService::ClientesApiService(AppScope& scope) : api_(scope.get<ApiClient>()) {}

QJsonObject ClientesApiService::cuerpo(const ClienteBorrador& c)
{
    // "nombre" and "condicion_iva" are always present; the five optional text fields are added
    // only when set, absent rather than null.
    QJsonObject body{{QStringLiteral("nombre"), c.nombre}};
    const auto opcional = [&body](const char* key, const std::optional<QString>& valor) {
        if (valor) body.insert(QLatin1String(key), *valor);
    };
    opcional("dni_cuit", c.dniCuit);
    opcional("direccion", c.direccion);
    opcional("telefono", c.telefono);
    opcional("email", c.email);
    opcional("zona", c.zona);
    body.insert(QStringLiteral("condicion_iva"), c.condicionIva);
    // The account fields are sent only together, when cuenta is set; within them a missing limite
    // is sent as null instead of being left out.
    if (c.cuenta) {
        body.insert(QStringLiteral("porcentaje_descuento"), c.cuenta->porcentajeDescuento);
        body.insert(QStringLiteral("limite_cuenta_corriente"),
                    c.cuenta->limite ? QJsonValue(*c.cuenta->limite) : QJsonValue(QJsonValue::Null));
        body.insert(QStringLiteral("activo"), c.cuenta->activo);
    }
    return body;
}

QCoro::Task<QJsonValue> ClientesApiService::listar(std::optional<QString> search)
{
    QueryParams query;
    // An empty search is treated like none, so no "search" parameter is sent.
    if (search && !search->isEmpty()) query.append({QStringLiteral("search"), *search});
    api_.sinEsperarSiNoResponde();  // an offline path follows
    co_return co_await api_.get(QStringLiteral("/clientes"), query);
}

QCoro::Task<QJsonValue> ClientesApiService::ver(QString id)
{
    co_return co_await api_.get(rutaCliente(id));
}

QCoro::Task<QJsonValue> ClientesApiService::crear(QJsonObject body)
{
    api_.sinEsperarSiNoResponde();  // an offline path follows
    co_return co_await api_.post(QStringLiteral("/clientes"), body);
}

QCoro::Task<QJsonValue> ClientesApiService::actualizar(QString id, QJsonObject body)
{
    co_return co_await api_.put(rutaCliente(id), body);
}

QCoro::Task<QJsonValue> ClientesApiService::cuentaCorriente(QString id)
{
    co_return co_await api_.get(rutaCliente(id, QLatin1String("/cuenta-corriente")));
}

QCoro::Task<QJsonValue> ClientesApiService::registrarPago(QString id, QString formaPago, qint64 monto,
                                                          std::optional<QString> nota, QString deviceId)
{
    // A missing note is sent as null; the device id is always part of the payment body.
    const QJsonObject body{{QStringLiteral("monto"), monto},
                           {QStringLiteral("forma_pago"), formaPago},
                           {QStringLiteral("nota"), nota ? QJsonValue(*nota) : QJsonValue(QJsonValue::Null)},
                           {QStringLiteral("device_id"), deviceId}};
    co_return co_await api_.post(rutaCliente(id, QLatin1String("/pagos")), body);
}

QCoro::Task<QJsonValue> ClientesApiService::estadisticas(QString id)
{
    co_return co_await api_.get(rutaCliente(id, QLatin1String("/estadisticas")));
}

QCoro::Task<QJsonValue> ClientesApiService::ventas(QString id)
{
    co_return co_await api_.get(rutaCliente(id, QLatin1String("/ventas")));
}
