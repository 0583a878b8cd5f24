#include "services/vencimientos_repository.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"
#include "core/state/app_scope.h"
#include "services/vencimientos_api_service.h"

namespace {

QJsonObject objetoDe(const QJsonValue& reply)
{
    if (!reply.isObject()) throw ParseError(QStringLiteral("Respuesta inválida del servidor."));
    return reply.toObject();
}

}  // namespace

VencimientosRepository::VencimientosRepository(AppScope& scope)
    : VencimientosRepository(scope.get<VencimientosApiService>())
{
}

QCoro::Task<VencimientosModel> VencimientosRepository::listar(QString estado)
{
    const QJsonValue reply = co_await api_.listar(std::move(estado));
    co_return VencimientosModel::fromJson(objetoDe(reply));
}

QCoro::Task<AusentesModel> VencimientosRepository::ausentes(int dias)
{
    const QJsonValue reply = co_await api_.ausentes(dias);
    co_return AusentesModel::fromJson(objetoDe(reply));
}

QCoro::Task<bool> VencimientosRepository::whatsappConectado()
{
    const QJsonValue reply = co_await api_.whatsapp();
    co_return objetoDe(reply).value(QLatin1String("whatsapp_enabled")) == QJsonValue(true);
}

QCoro::Task<QString> VencimientosRepository::linkConexionWhatsapp()
{
    const QJsonValue reply = co_await api_.linkConexionWhatsapp();
    co_return json::texto(objetoDe(reply), "url");
}

QCoro::Task<ImportacionSociosModel> VencimientosRepository::importarSocios(QByteArray bytes, QString fileName,
                                                                           bool simular)
{
    const QJsonValue reply = co_await api_.importarSocios(std::move(bytes), std::move(fileName), simular);
    co_return ImportacionSociosModel::fromJson(objetoDe(reply));
}

QCoro::Task<QByteArray> VencimientosRepository::exportarSocios()
{
    co_return co_await api_.exportarSocios();
}
