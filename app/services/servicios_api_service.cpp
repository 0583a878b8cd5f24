/*
 * Builds the bodies and paths for gym services and memberships, and sends them through the scope's
 * ApiClient. Service writes share one base path, and guardar picks PUT or POST by whether an id is
 * given. The membership state changes go through accion, which posts with no body to
 * /gimnasio/membresias/{id}/ followed by a fixed verb.
 */
#include "services/servicios_api_service.h"

#include "core/network/api_client.h"
#include "core/network/ruta.h"
#include "core/state/app_scope.h"

namespace {

// This base path is used by listar, and by guardar both bare for a create and with an id for an
// update.
const QString kServicios = QStringLiteral("/gimnasio/servicios");

// An empty optional becomes JSON null, so "duracion_cantidad" and "limite_ingresos" are always
// present in the body.
QJsonValue enteroONull(const std::optional<qint64>& n)
{
    return n ? QJsonValue(*n) : QJsonValue(QJsonValue::Null);
}

}  // namespace

ServiciosApiService::ServiciosApiService(AppScope& scope) : api_(scope.get<ApiClient>()) {}

QJsonObject ServiciosApiService::cuerpo(const ServicioBorrador& s)
{
    return QJsonObject{
        {QStringLiteral("nombre"), s.nombre},
        {QStringLiteral("precio"), s.precio},
        {QStringLiteral("duracion_cantidad"), enteroONull(s.duracionCantidad)},
        {QStringLiteral("duracion_unidad"), s.duracionUnidad},
        {QStringLiteral("limite_ingresos"), enteroONull(s.limiteIngresos)},
        {QStringLiteral("limite_periodo"),
         s.limitePeriodo ? QJsonValue(*s.limitePeriodo) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("activo"), s.activo},
    };
}

QJsonObject ServiciosApiService::cuerpoVenta(const NuevaMembresia& v)
{
    // These four keys are always sent. The member id is not among them, because asignar puts it in
    // the path.
    QJsonObject body{
        {QStringLiteral("id"), v.id},
        {QStringLiteral("servicio_id"), v.servicioId},
        {QStringLiteral("forma_pago"), v.formaPago},
        {QStringLiteral("device_id"), v.deviceId},
    };
    // Unlike cuerpo, an absent mpOrderId leaves the key out rather than sending null.
    if (v.mpOrderId) body.insert(QStringLiteral("mp_order_id"), *v.mpOrderId);
    return body;
}

QCoro::Task<QJsonValue> ServiciosApiService::listar(bool todos)
{
    QueryParams query;
    if (todos) query.append({QStringLiteral("todos"), QStringLiteral("1")});
    co_return co_await api_.get(kServicios, query);
}

QCoro::Task<QJsonValue> ServiciosApiService::guardar(std::optional<QString> id, QJsonObject body)
{
    // An id makes this an update of that service at its own path. Without one, the co_return is
    // skipped and the next line creates a service at the base path.
    if (id) co_return co_await api_.put(kServicios + QLatin1Char('/') + ruta::segmento(*id), body);
    co_return co_await api_.post(kServicios, body);
}

QCoro::Task<QJsonValue> ServiciosApiService::membresiasDe(QString socioId)
{
    co_return co_await api_.get(QStringLiteral("/gimnasio/socios/") + ruta::segmento(socioId)
                                + QStringLiteral("/membresias"));
}

QCoro::Task<QJsonValue> ServiciosApiService::asignar(QString socioId, QJsonObject body)
{
    co_return co_await api_.post(
        QStringLiteral("/gimnasio/socios/") + ruta::segmento(socioId) + QStringLiteral("/membresias"), body);
}

QCoro::Task<QJsonValue> ServiciosApiService::accion(QString id, QLatin1String verbo)
{
    // verbo is appended as is, without ruta::segmento. Only the three fixed literals below pass
    // through here.
    co_return co_await api_.post(QStringLiteral("/gimnasio/membresias/") + ruta::segmento(id) + QLatin1Char('/')
                                 + verbo);
}

QCoro::Task<QJsonValue> ServiciosApiService::congelar(QString id)
{
    co_return co_await accion(std::move(id), QLatin1String("congelar"));
}

QCoro::Task<QJsonValue> ServiciosApiService::descongelar(QString id)
{
    co_return co_await accion(std::move(id), QLatin1String("descongelar"));
}

QCoro::Task<QJsonValue> ServiciosApiService::cancelar(QString id)
{
    co_return co_await accion(std::move(id), QLatin1String("cancelar"));
}
