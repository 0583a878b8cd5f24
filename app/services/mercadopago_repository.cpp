#include "services/mercadopago_repository.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"
#include "core/state/app_scope.h"
#include "models/model_json.h"
#include "services/mercadopago_api_service.h"

#include <QJsonObject>

namespace {

QJsonObject objetoDe(const QJsonValue& respuesta)
{
    if (!respuesta.isObject()) throw ParseError(QStringLiteral("La respuesta del servidor no se pudo leer."));
    return respuesta.toObject();
}

QString textoNoVacio(const QJsonObject& o, const char* key)
{
    const QString t = json::id(o, key);
    if (t.isEmpty()) throw ParseError(QStringLiteral("Dato inválido en \"%1\": vacío.").arg(QLatin1String(key)));
    return t;
}

}  // namespace

MercadoPagoRepository::MercadoPagoRepository(AppScope& scope) : api_(scope.get<MercadoPagoApiService>()) {}

MercadoPagoRepository& mercadoPagoRepositoryProvider(AppScope& scope)
{
    return scope.get<MercadoPagoRepository>();
}

QCoro::Task<bool> MercadoPagoRepository::estaConectado()
{
    const QJsonValue respuesta = co_await api_.status();
    co_return json::booleano(objetoDe(respuesta), "connected");
}

QCoro::Task<QString> MercadoPagoRepository::obtenerUrlDeConexion()
{
    const QJsonValue respuesta = co_await api_.connect();
    co_return textoNoVacio(objetoDe(respuesta), "authorization_url");
}

QCoro::Task<> MercadoPagoRepository::desconectar()
{
    co_await api_.disconnect();
}

QCoro::Task<QList<PointDeviceModel>> MercadoPagoRepository::listarDispositivos()
{
    const QJsonValue respuesta = co_await api_.devices();
    co_return model_json::listaOpcional(objetoDe(respuesta), "devices", &PointDeviceModel::fromJson);
}

QCoro::Task<QList<PointDeviceModel>> MercadoPagoRepository::listarDispositivosNoIntegrados()
{
    const QJsonValue respuesta = co_await api_.devices();
    co_return model_json::listaOpcional(objetoDe(respuesta), "otros_dispositivos", &PointDeviceModel::fromJson);
}

QCoro::Task<> MercadoPagoRepository::activarModoIntegrado(QString terminalId)
{
    co_await api_.activarModoIntegrado(std::move(terminalId));
}

QCoro::Task<QString> MercadoPagoRepository::crearCobro(QString terminalId, qint64 monto)
{
    const QJsonValue respuesta = co_await api_.crearPaymentIntent(std::move(terminalId), monto);
    co_return textoNoVacio(objetoDe(respuesta), "payment_intent_id");
}

QCoro::Task<PointPaymentEstado> MercadoPagoRepository::consultarEstado(QString paymentId)
{
    const QJsonValue respuesta = co_await api_.verPaymentIntent(std::move(paymentId));
    co_return pointPaymentEstadoDeRespuesta(respuesta);
}

QCoro::Task<> MercadoPagoRepository::cancelarCobro(QString terminalId, QString paymentId)
{
    co_await api_.cancelarPaymentIntent(std::move(terminalId), std::move(paymentId));
}

QCoro::Task<PaginatedResponse<PointCobroModel>> MercadoPagoRepository::listarCobros(std::optional<QString> estado,
                                                                                    int page, bool sinVenta)
{
    const QJsonValue respuesta = co_await api_.cobros(page, std::move(estado), sinVenta);
    co_return PaginatedResponse<PointCobroModel>::fromJson(respuesta, &PointCobroModel::fromJson);
}
