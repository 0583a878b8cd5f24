#pragma once
// Colours of printed documents (invoices, routines), kept with the theme:
// muted text and lines, light table lines, the test-voucher band, the
// table's header row.

#include <QColor>

namespace colores_documento {
inline const QColor kApagado{91, 99, 134};  // #5B6386
inline const QColor kLinea{221, 224, 236};  // #DDE0EC
inline const QColor kBandaPrueba{255, 233, 199};  // #FFE9C7
inline const QColor kCabeceraTabla{243, 244, 248};  // #F3F4F8
}  // namespace colores_documento
