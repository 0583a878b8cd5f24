/*
 * Builds the credit-note paths and the create body, and sends them through the ApiClient taken
 * from the scope. Each call hands back the reply still as JSON, and the repository turns it into
 * models.
 */
#include "services/notas_credito_api_service.h"

#include "core/network/api_client.h"
#include "core/network/ruta.h"
#include "core/state/app_scope.h"

#include <QJsonArray>

namespace {

// "/ventas/{id}/notas-credito".
QString rutaNotasDeVenta(const QString& ventaId)
{
    // crear and porVenta share this path, and only the HTTP verb tells them apart: POST creates a
    // note, GET lists the sale's notes.
    return QStringLiteral("/ventas/") + ruta::segmento(ventaId) + QStringLiteral("/notas-credito");
}

}  // namespace

NotasCreditoApiService::NotasCreditoApiService(AppScope& scope) : api_(scope.get<ApiClient>()) {}

QJsonObject NotasCreditoApiService::cuerpoCrear(const QList<NotaCreditoItemDraft>& items, const QString& motivo)
{
    QJsonArray lineas;
    // Lines keep the order of items. An empty list still sends an empty "items" array, since
    // nothing here checks the count or the amounts.
    for (const NotaCreditoItemDraft& item : items)
        lineas.append(QJsonObject{{QStringLiteral("venta_item_id"), item.ventaItemId},
                                  {QStringLiteral("cantidad"), item.cantidad}});
    return QJsonObject{{QStringLiteral("motivo"), motivo}, {QStringLiteral("items"), lineas}};
}

QCoro::Task<QJsonValue> NotasCreditoApiService::crear(QString ventaId, QJsonObject body)
{
    co_return co_await api_.post(rutaNotasDeVenta(ventaId), body);
}

QCoro::Task<QJsonValue> NotasCreditoApiService::porVenta(QString ventaId)
{
    co_return co_await api_.get(rutaNotasDeVenta(ventaId));
}

QCoro::Task<QJsonValue> NotasCreditoApiService::listar()
{
    // Page 1 is fixed here. No parameter lets a caller ask for another page.
    const QueryParams query{{QStringLiteral("page"), QStringLiteral("1")}};
    co_return co_await api_.get(QStringLiteral("/notas-credito"), query);
}
