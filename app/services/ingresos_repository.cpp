#include "services/ingresos_repository.h"

#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "services/ingresos_api_service.h"

#include "core/network/json_ordenado.h"
#include "models/model_json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QJsonObject objetoDe(const QJsonValue& v)
{
    if (!v.isObject()) throw ParseError(QStringLiteral("Respuesta inválida del servidor."));
    return v.toObject();
}

}  // namespace

IngresosRepository::IngresosRepository(AppScope& scope) : IngresosRepository(scope.get<IngresosApiService>()) {}

QCoro::Task<QString> IngresosRepository::activarTablet()
{
    const QJsonObject reply = objetoDe(co_await api_.activarTablet());
    const QJsonValue token = reply.value(QLatin1String("token"));
    if (!token.isString() || token.toString().isEmpty())
        throw ParseError(QStringLiteral("Dato inválido en \"token\": falta."));
    co_return token.toString();
}

QCoro::Task<MarcaGimnasioModel> IngresosRepository::marca(QString tabletToken)
{
    co_return MarcaGimnasioModel::fromJson(objetoDe(co_await api_.marca(tabletToken)));
}

QCoro::Task<VerificacionModel> IngresosRepository::verificar(QString tabletToken, QString dni)
{
    co_return VerificacionModel::fromJson(objetoDe(co_await api_.verificar(tabletToken, dni)));
}

QCoro::Task<void> IngresosRepository::salir(QString tabletToken, QString email, QString password)
{
    co_await api_.salir(tabletToken, email.trimmed(), password);
}

QCoro::Task<IngresosDelDiaModel> IngresosRepository::ingresos(std::optional<QDate> fecha, QString filtro)
{
    co_return IngresosDelDiaModel::fromJson(objetoDe(co_await api_.ingresos(fecha, filtro)));
}

QCoro::Task<void> IngresosRepository::dejarPasar(QString socioId, QString nota)
{
    co_await api_.dejarPasar(socioId, nota.trimmed());
}

QCoro::Task<PaginatedResponse<IngresoModel>> IngresosRepository::ingresosDeSocio(QString socioId, int page)
{
    const QJsonValue reply = co_await api_.ingresosDeSocio(socioId, page);
    co_return PaginatedResponse<IngresoModel>::fromJson(reply, &IngresoModel::fromJson);
}

QCoro::Task<QList<TabletModel>> IngresosRepository::tablets()
{
    const QJsonValue reply = co_await api_.tablets();
    if (!reply.isArray()) throw ParseError(QStringLiteral("Respuesta inválida del servidor."));
    const QJsonObject envoltorio{{QStringLiteral("data"), reply}};
    co_return model_json::listaOpcional(envoltorio, "data", &TabletModel::fromJson);
}

QCoro::Task<void> IngresosRepository::revocarTablet(QString id)
{
    co_await api_.revocarTablet(id);
}

QCoro::Task<GimnasioConfigModel> IngresosRepository::configuracion()
{
    co_return GimnasioConfigModel::fromJson(objetoDe(co_await api_.configuracion()));
}

QCoro::Task<void> IngresosRepository::guardarConfiguracion(GimnasioConfigModel config)
{
    co_await api_.guardarConfiguracion(config);
}

QCoro::Task<PaginatedResponse<SocioCambioModel>> IngresosRepository::auditoria(std::optional<QString> entidad, int page)
{
    const QByteArray bytes = co_await api_.auditoria(entidad, page);
    co_return PaginatedResponse<SocioCambioModel>::fromOrdenado(json::leerOrdenado(bytes), &SocioCambioModel::fromJson);
}
