/*
 * Turns service and membership replies into models, checking their shape first and throwing
 * ParseError when the reply or an element is not what is expected. The writes that return nothing
 * await the call so its failures still throw, then discard the reply. These are guardar, congelar,
 * descongelar and cancelar.
 */
#include "services/servicios_repository.h"

#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "services/servicios_api_service.h"

#include <QJsonArray>

namespace {

// T must have a static fromJson that takes an object. One non-object element fails the whole list,
// and the server's order is kept.
template <class T> QList<T> listaDe(const QJsonValue& reply)
{
    if (!reply.isArray()) throw ParseError(QStringLiteral("Respuesta inválida del servidor."));
    QList<T> out;
    for (const QJsonValue& v : reply.toArray()) {
        if (!v.isObject()) throw ParseError(QStringLiteral("Respuesta inválida del servidor."));
        out.append(T::fromJson(v.toObject()));
    }
    return out;
}

}  // namespace

ServiciosRepository::ServiciosRepository(AppScope& scope) : ServiciosRepository(scope.get<ServiciosApiService>()) {}

QCoro::Task<QList<ServicioModel>> ServiciosRepository::listar(bool todos)
{
    const QJsonValue reply = co_await api_.listar(todos);
    co_return listaDe<ServicioModel>(reply);
}

QCoro::Task<> ServiciosRepository::guardar(std::optional<QString> id, ServicioBorrador servicio)
{
    QJsonObject body = ServiciosApiService::cuerpo(servicio);
    // The await still matters: an ApiError from the server reaches the caller, while a successful
    // reply is dropped.
    const QJsonValue reply = co_await api_.guardar(std::move(id), std::move(body));  // not read
    Q_UNUSED(reply);
}

QCoro::Task<QList<MembresiaModel>> ServiciosRepository::membresiasDe(QString socioId)
{
    const QJsonValue reply = co_await api_.membresiasDe(std::move(socioId));
    co_return listaDe<MembresiaModel>(reply);
}

QCoro::Task<MembresiaModel> ServiciosRepository::asignar(NuevaMembresia venta)
{
    QJsonObject body = ServiciosApiService::cuerpoVenta(venta);
    // venta is still whole here, since only the built body was moved, so socioId can be read for
    // the path.
    const QJsonValue reply = co_await api_.asignar(venta.socioId, std::move(body));
    // The sale reply must be a single object: the membership that was made, or the one already
    // made for the same "id".
    if (!reply.isObject()) throw ParseError(QStringLiteral("Respuesta inválida del servidor."));
    co_return MembresiaModel::fromJson(reply.toObject());
}

QCoro::Task<> ServiciosRepository::congelar(QString id)
{
    // This is the same pattern as guardar. A failure throws through the await, and success returns
    // nothing.
    const QJsonValue reply = co_await api_.congelar(std::move(id));  // not read
    Q_UNUSED(reply);
}

QCoro::Task<> ServiciosRepository::descongelar(QString id)
{
    const QJsonValue reply = co_await api_.descongelar(std::move(id));  // not read
    Q_UNUSED(reply);
}

QCoro::Task<> ServiciosRepository::cancelar(QString id)
{
    const QJsonValue reply = co_await api_.cancelar(std::move(id));  // not read
    Q_UNUSED(reply);
}
