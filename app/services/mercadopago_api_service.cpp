#include "services/mercadopago_api_service.h"

#include "core/network/api_client.h"
#include "core/network/ruta.h"
#include "core/state/app_scope.h"

#include <QJsonObject>

namespace {

QString rutaMp(QLatin1String debajo)
{
    return QStringLiteral("/tenant/mercadopago") + debajo;
}

// "/tenant/mercadopago/devices/{id}" and the paths below it.
QString rutaTerminal(const QString& id, QLatin1String debajo)
{
    return rutaMp(QLatin1String("/devices/")) + ruta::segmento(id) + debajo;
}

// "/tenant/mercadopago/payment-intent/{id}".
QString rutaPaymentIntent(const QString& id)
{
    return rutaMp(QLatin1String("/payment-intent/")) + ruta::segmento(id);
}

}  // namespace

MercadoPagoApiService::MercadoPagoApiService(AppScope& scope) : api_(scope.get<ApiClient>()) {}

QCoro::Task<QJsonValue> MercadoPagoApiService::status()
{
    co_return co_await api_.get(rutaMp(QLatin1String("/status")));
}

QCoro::Task<QJsonValue> MercadoPagoApiService::connect()
{
    co_return co_await api_.post(rutaMp(QLatin1String("/connect")));
}

QCoro::Task<QJsonValue> MercadoPagoApiService::disconnect()
{
    co_return co_await api_.post(rutaMp(QLatin1String("/disconnect")));
}

QCoro::Task<QJsonValue> MercadoPagoApiService::devices()
{
    co_return co_await api_.get(rutaMp(QLatin1String("/devices")));
}

QCoro::Task<QJsonValue> MercadoPagoApiService::activarModoIntegrado(QString terminalId)
{
    co_return co_await api_.post(rutaTerminal(terminalId, QLatin1String("/modo-integrado")));
}

QCoro::Task<QJsonValue> MercadoPagoApiService::crearPaymentIntent(QString terminalId, qint64 monto)
{
    QJsonObject body;
    body.insert(QStringLiteral("device_id"), terminalId);
    body.insert(QStringLiteral("monto"), monto);
    co_return co_await api_.post(rutaMp(QLatin1String("/payment-intent")), body);
}

QCoro::Task<QJsonValue> MercadoPagoApiService::verPaymentIntent(QString paymentId)
{
    co_return co_await api_.get(rutaPaymentIntent(paymentId));
}

QCoro::Task<QJsonValue> MercadoPagoApiService::cancelarPaymentIntent(QString terminalId, QString paymentId)
{
    QJsonObject body;
    body.insert(QStringLiteral("device_id"), terminalId);
    co_return co_await api_.del(rutaPaymentIntent(paymentId), body);
}

QCoro::Task<QJsonValue> MercadoPagoApiService::cobros(int page, std::optional<QString> estado, bool sinVenta)
{
    QueryParams query;
    query.append(qMakePair(QStringLiteral("page"), QString::number(page)));
    if (estado) query.append(qMakePair(QStringLiteral("estado"), *estado));
    if (sinVenta) query.append(qMakePair(QStringLiteral("sin_venta"), QStringLiteral("1")));
    co_return co_await api_.get(rutaMp(QLatin1String("/cobros")), query);
}
