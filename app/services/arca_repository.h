#pragma once
// Electronic invoicing as models: the invoicing state, the invoice request of
// a sale (made at once or repeated after a rejection or a delay) and the
// public link of an authorised invoice. The tax-authority configuration
// belongs to its own settings screen.
//
//   ArcaRepository& arca = arcaRepositoryProvider(scope);
//   const ComprobanteArcaModel c = co_await arca.facturar(venta.id);
//   if (!c.autorizado()) avisar(c.error.value_or(...));

#include "models/arca_model.h"
#include "models/enlace_model.h"

#include <QString>
#include <QCoroTask>

class AppScope;
class ArcaApiService;

// The pair returned for sending an invoice.
using EnlaceFactura = EnlaceModel;

class ArcaRepository {
public:
    explicit ArcaRepository(ArcaApiService& api) : api_(api) {}
    explicit ArcaRepository(AppScope& scope);

    QCoro::Task<ArcaEstado> estado();
    // Asks for the sale's voucher (idempotent on the server: an authorised
    // voucher comes back unchanged).
    QCoro::Task<ComprobanteArcaModel> facturar(QString ventaId);
    // ParseError when "enlace" or "whatsapp" is missing.
    QCoro::Task<EnlaceFactura> enlaceFactura(QString ventaId);

private:
    ArcaApiService& api_;
};
