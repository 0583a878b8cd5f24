#include "screens/facturas/factura_arca.h"

#include "core/network/api_error.h"
#include "core/platform/platform.h"
#include "core/state/app_scope.h"
#include "providers/arca_providers.h"
#include "screens/facturas/factura_pdf.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Writes bytes to path on a worker thread; AppError when it fails.
QCoro::Task<> escribir(QString path, QByteArray bytes)
{
    auto trabajo = [path, bytes] {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        if (f.write(bytes) != bytes.size()) return false;
        return f.commit();
    };
    QFuture<bool> futuro = QtConcurrent::run(trabajo);
    const bool ok = co_await futuro;
    if (!ok) throw AppError(QStringLiteral("No se pudo guardar el PDF de la factura."));
}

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
    DocumentPrinter* printer = scope.platform().printer;
    const QString carpeta = scope.platform().files ? scope.platform().files->tempDir() : QDir::tempPath();
    const QByteArray pdf = co_await facturaPdfDeVenta(scope, venta, ticket);
    // The name is free of separators, so the file stays in the temporary folder.
    const QString path = QDir(carpeta).filePath(nombre);
    co_await escribir(path, pdf);
    if (!printer) co_return false;
    co_return co_await printer->print(path, nombre);
}

QCoro::Task<bool> compartirFactura(AppScope& scope, VentaModel venta)
{
    const QString nombre = comprobanteDeVenta(venta)._archivo();
    FileDialogs* files = scope.platform().files;
    if (!files) co_return false;
    const QByteArray pdf = co_await facturaPdfDeVenta(scope, venta, false);
    const std::optional<QString> destino
        = co_await files->saveFile(QStringLiteral("Guardar factura"), nombre, QStringLiteral("PDF (*.pdf)"));
    if (!destino) co_return false;
    co_await escribir(*destino, pdf);
    co_return true;
}
