/*
 * Wraps RutinasApiService so callers get models instead of JSON. Each call awaits the service,
 * then objetoDe or listaDe checks the reply's shape and throws ParseError before any model parser
 * runs. eliminar and imagenEjercicio pass the service's result straight through, since there is no
 * JSON to read.
 */
#include "services/rutinas_repository.h"

#include "core/network/api_error.h"
#include "core/state/app_scope.h"

#include <QJsonArray>

namespace {

// Used both for whole replies and for each list element, so every fromJson here only ever receives
// an object.
QJsonObject objetoDe(const QJsonValue& reply)
{
    if (!reply.isObject()) throw ParseError(QStringLiteral("Respuesta inválida del servidor."));
    return reply.toObject();
}

// T is named by the caller and Parser is deduced from the function pointer passed in. Elements go
// through objetoDe, so one non-object element fails the whole list.
template <class T, class Parser> QList<T> listaDe(const QJsonValue& reply, Parser parser)
{
    if (!reply.isArray()) throw ParseError(QStringLiteral("Respuesta inválida del servidor."));
    QList<T> out;
    for (const QJsonValue& v : reply.toArray()) out.append(parser(objetoDe(v)));
    return out;
}

}  // namespace

RutinasRepository::RutinasRepository(AppScope& scope) : RutinasRepository(scope.get<RutinasApiService>()) {}

QCoro::Task<QList<RutinaModel>> RutinasRepository::delSocio(QString socioId)
{
    const QJsonValue reply = co_await api_.delSocio(socioId);
    co_return listaDe<RutinaModel>(reply, &RutinaModel::fromJson);
}

QCoro::Task<RutinaModel> RutinasRepository::ver(QString id)
{
    const QJsonValue reply = co_await api_.ver(id);
    co_return RutinaModel::fromJson(objetoDe(reply));
}

QCoro::Task<RutinaModel> RutinasRepository::crear(QString socioId, RutinaNueva rutina)
{
    // The body is built from the caller's copy of rutina before the await, using the same cuerpo
    // as actualizar.
    QJsonObject body = RutinasApiService::cuerpo(rutina);
    const QJsonValue reply = co_await api_.crear(std::move(socioId), std::move(body));
    co_return RutinaModel::fromJson(objetoDe(reply));
}

QCoro::Task<RutinaModel> RutinasRepository::actualizar(QString id, RutinaNueva rutina)
{
    QJsonObject body = RutinasApiService::cuerpo(rutina);
    const QJsonValue reply = co_await api_.actualizar(std::move(id), std::move(body));
    co_return RutinaModel::fromJson(objetoDe(reply));
}

QCoro::Task<> RutinasRepository::eliminar(QString id)
{
    co_await api_.eliminar(std::move(id));
}

QCoro::Task<EnlaceModel> RutinasRepository::enlace(QString id)
{
    const QJsonValue reply = co_await api_.enlace(std::move(id));
    co_return EnlaceModel::fromJson(objetoDe(reply));
}

QCoro::Task<QList<EjercicioPropioModel>> RutinasRepository::ejerciciosPropios()
{
    const QJsonValue reply = co_await api_.ejerciciosPropios();
    co_return listaDe<EjercicioPropioModel>(reply, &EjercicioPropioModel::fromJson);
}

QCoro::Task<EjercicioPropioModel> RutinasRepository::crearEjercicio(QString nombre, std::optional<QString> grupo,
                                                                    std::optional<FotoEjercicio> foto)
{
    const QJsonValue reply = co_await api_.crearEjercicio(std::move(nombre), std::move(grupo), std::move(foto));
    // The created exercise comes back as an object and is read the same way as the routine
    // replies.
    co_return EjercicioPropioModel::fromJson(objetoDe(reply));
}

QCoro::Task<QByteArray> RutinasRepository::imagenEjercicio(QString id)
{
    // The photo's bytes get no shape check, since they are not JSON.
    co_return co_await api_.imagenEjercicio(std::move(id));
}
