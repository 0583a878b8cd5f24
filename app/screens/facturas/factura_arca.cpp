#include "screens/facturas/factura_arca.h"

#include "core/documento/archivo_documento.h"
#include "core/network/api_error.h"
#include "core/platform/platform.h"
#include "core/state/app_scope.h"
#include "providers/arca_providers.h"
#include "screens/facturas/factura_pdf.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {
const QString kNoSeGuardo = QStringLiteral("No se pudo guardar el PDF de la factura.");
}  // namespace

ComprobanteArcaModel comprobanteDeVenta(const VentaModel& venta)
{
    if (!venta.comprobanteArca) throw ParseError(QStringLiteral("La venta no tiene factura electrónica."));
    return ComprobanteArcaModel::fromJson(*venta.comprobanteArca);
}

QCoro::Task<QByteArray> facturaPdfDeVenta(AppScope& scope, VentaModel venta, bool ticket)
{
    const ComprobanteArcaModel c = comprobanteDeVenta(venta);
    const ArcaEstado emisor = co_await arcaEstadoProvider(scope).leer();
    auto trabajo = [c, emisor, venta, ticket] { return facturaPdf(c, emisor, venta, ticket); };
    QFuture<QByteArray> futuro = QtConcurrent::run(trabajo);
    co_return co_await futuro;
}

QCoro::Task<bool> imprimirFactura(AppScope& scope, VentaModel venta, bool ticket)
{
    const QString nombre = comprobanteDeVenta(venta)._archivo();
    const QByteArray pdf = co_await facturaPdfDeVenta(scope, venta, ticket);
    co_return co_await documento::imprimir(scope.platform(), pdf, nombre, kNoSeGuardo);
}

QCoro::Task<bool> compartirFactura(AppScope& scope, VentaModel venta)
{
    const QString nombre = comprobanteDeVenta(venta)._archivo();
    if (!scope.platform().files) co_return false;
    const QByteArray pdf = co_await facturaPdfDeVenta(scope, venta, false);
    const std::optional<QString> destino
        = co_await documento::guardar(scope.platform(), pdf, nombre, QStringLiteral("Guardar factura"), kNoSeGuardo);
    co_return destino.has_value();
}
