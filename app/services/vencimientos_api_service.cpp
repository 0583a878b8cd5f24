#include "services/vencimientos_api_service.h"

#include "core/network/api_client.h"
#include "core/network/nombre_archivo_multipart.h"
#include "core/state/app_scope.h"

VencimientosApiService::VencimientosApiService(AppScope& scope) : api_(scope.get<ApiClient>()) {}

QCoro::Task<QJsonValue> VencimientosApiService::listar(QString estado)
{
    QueryParams query;
    query.append(qMakePair(QStringLiteral("estado"), estado));
    co_return co_await api_.get(QStringLiteral("/gimnasio/vencimientos"), query);
}

QCoro::Task<QJsonValue> VencimientosApiService::ausentes(int dias)
{
    QueryParams query;
    query.append(qMakePair(QStringLiteral("dias"), QString::number(dias)));
    co_return co_await api_.get(QStringLiteral("/gimnasio/ausentes"), query);
}

QCoro::Task<QJsonValue> VencimientosApiService::whatsapp()
{
    co_return co_await api_.get(QStringLiteral("/tenant/whatsapp"));
}

QCoro::Task<QJsonValue> VencimientosApiService::linkConexionWhatsapp()
{
    co_return co_await api_.post(QStringLiteral("/tenant/whatsapp/embedded-signup-link"));
}

QCoro::Task<QJsonValue> VencimientosApiService::importarSocios(QByteArray bytes, QString fileName, bool simular)
{
    MultipartField archivo;
    archivo.name = QStringLiteral("archivo");
    archivo.data = std::move(bytes);
    archivo.fileName = nombreArchivoMultipart(fileName, QStringLiteral("planilla.csv"));
    archivo.contentType = "application/octet-stream";
    MultipartField simulacion;
    simulacion.name = QStringLiteral("simular");
    simulacion.data = simular ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    QList<MultipartField> campos;
    campos.append(archivo);
    campos.append(simulacion);
    co_return co_await api_.postMultipart(QStringLiteral("/gimnasio/socios/importar"), campos);
}

QCoro::Task<QByteArray> VencimientosApiService::exportarSocios()
{
    co_return co_await api_.getBytes(QStringLiteral("/gimnasio/socios/exportar"));
}
