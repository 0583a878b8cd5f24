#pragma once
// Printing and sharing an authorised invoice through the platform: the
// document is built on demand (off the UI thread) from the sale's voucher and
// the issuer data of arcaEstadoProvider, written under the voucher's file
// name and handed to the print dialog (job name = the file name) or, where
// the platform has no share facility, to a save dialog.
//
//   lanzar(this, [](AppScope& s, VentaModel v) -> QCoro::Task<> {
//       co_await imprimirFactura(s, v, /*ticket=*/true);
//   }(scope, venta));
//
// Every call throws AppError/ParseError when the sale has no readable voucher
// or the file cannot be written; the caller shows it by the general rule.

#include "models/arca_model.h"
#include "models/venta_model.h"

#include <QByteArray>
#include <QCoroTask>

class AppScope;

// The voucher of venta; ParseError when it has none or it cannot be read.
ComprobanteArcaModel comprobanteDeVenta(const VentaModel& venta);

// Builds the PDF of venta's voucher on a worker thread.
QCoro::Task<QByteArray> facturaPdfDeVenta(AppScope& scope, VentaModel venta, bool ticket);

// Opens the print dialog for the A4 or ticket document. False when cancelled.
QCoro::Task<bool> imprimirFactura(AppScope& scope, VentaModel venta, bool ticket);

// Offers the A4 document under its file name (a save dialog on this
// platform). False when cancelled.
QCoro::Task<bool> compartirFactura(AppScope& scope, VentaModel venta);
