#pragma once
// The server calls of the Mercado Pago link and its Point terminals, all under
// "/tenant/mercadopago/": the account link (status, connect, disconnect), the
// terminals and their integrated mode, payment intents and the list of
// charges. Terminal and payment ids go into paths as one encoded segment.
// Each call returns the decoded reply; failures throw ApiError (ParseError
// for a 2xx reply that is not JSON). Amounts are integer centavos.

#include <QJsonValue>
#include <QString>
#include <QCoroTask>

#include <optional>

class ApiClient;
class AppScope;

class MercadoPagoApiService {
public:
    explicit MercadoPagoApiService(ApiClient& api) : api_(api) {}
    explicit MercadoPagoApiService(AppScope& scope);

    // GET /tenant/mercadopago/status: {"connected"}.
    QCoro::Task<QJsonValue> status();
    // POST /tenant/mercadopago/connect, no body: {"authorization_url"}.
    QCoro::Task<QJsonValue> connect();
    // POST /tenant/mercadopago/disconnect, no body.
    QCoro::Task<QJsonValue> disconnect();
    // GET /tenant/mercadopago/devices: {"devices", "otros_dispositivos"}.
    QCoro::Task<QJsonValue> devices();
    // POST /tenant/mercadopago/devices/{terminal}/modo-integrado, no body.
    QCoro::Task<QJsonValue> activarModoIntegrado(QString terminalId);
    // POST /tenant/mercadopago/payment-intent {"device_id", "monto"}: {"payment_intent_id"}.
    QCoro::Task<QJsonValue> crearPaymentIntent(QString terminalId, qint64 monto);
    // GET /tenant/mercadopago/payment-intent/{id}: {"status", ...}.
    QCoro::Task<QJsonValue> verPaymentIntent(QString paymentId);
    // DELETE /tenant/mercadopago/payment-intent/{id} {"device_id"}.
    QCoro::Task<QJsonValue> cancelarPaymentIntent(QString terminalId, QString paymentId);
    // GET /tenant/mercadopago/cobros?page=…[&estado=…][&sin_venta=1]: a paginated envelope.
    QCoro::Task<QJsonValue> cobros(int page, std::optional<QString> estado, bool sinVenta);

private:
    ApiClient& api_;
};
