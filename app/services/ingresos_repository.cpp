#include "services/ingresos_repository.h"

#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "services/ingresos_api_service.h"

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
