#pragma once
// The invoice document: an authorised voucher of a sale drawn as PDF, on A4
// or as an 80 mm ticket, with the issuer's data and the tax authority's QR.
//
//   const QByteArray pdf = facturaPdf(comprobante, estado, venta, /*ticket=*/true);
//
// Everything is laid out in points with PT Sans (embedded); sizes of the
// ticket are scaled by 0.82. The ticket is one page exactly as tall as its
// content (measured first, then painted); the A4 repeats its header and
// footer on every page and never splits a row. Letter A shows prices net of
// VAT (integers only), letter B the consumer-transparency line, C neither.

#include "models/arca_model.h"
#include "models/venta_model.h"

#include <QByteArray>

QByteArray facturaPdf(const ComprobanteArcaModel& comprobante, const ArcaEstado& emisor, const VentaModel& venta,
                      bool ticket);

namespace factura_pdf {
// The ticket's width: 80 mm in points.
inline constexpr double kAnchoTicket = 226.77;
}  // namespace factura_pdf
