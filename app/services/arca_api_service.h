#pragma once
// The server calls of electronic invoicing. The client sends no letter, type
// or amounts: the server decides the voucher and asks the tax authority.
// Failures throw ApiError (ParseError for a 2xx reply that is not JSON).

#include <QJsonValue>
#include <QString>
#include <QCoroTask>

class ApiClient;
class AppScope;

class ArcaApiService {
public:
    explicit ArcaApiService(ApiClient& api) : api_(api) {}
    explicit ArcaApiService(AppScope& scope);

    // GET /arca/estado: the invoicing state and issuer data.
    QCoro::Task<QJsonValue> estado();
    // POST /ventas/{id}/facturar, no body: the sale's voucher.
    QCoro::Task<QJsonValue> facturar(QString ventaId);
    // POST /ventas/{id}/factura/enlace, no body: {"enlace", "whatsapp"}.
    QCoro::Task<QJsonValue> enlaceFactura(QString ventaId);

private:
    ApiClient& api_;
};
