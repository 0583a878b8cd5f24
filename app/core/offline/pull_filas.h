#pragma once
// The rows of a pull: each element of a list under "changes" as the local row
// it is merged into. Each reader throws ParseError naming the field when the
// element cannot be read (a required key missing, an amount that is not an
// integer, a date that cannot be parsed). Pulled date-times are stored as
// whole seconds, so no local-time conversion happens here.

#include "core/offline/local_rows.h"

#include <QJsonObject>

namespace pull_filas {

LocalArticulo articulo(const QJsonObject& o);
LocalCliente cliente(const QJsonObject& o);
LocalCaja caja(const QJsonObject& o);
LocalCajaMovimiento movimiento(const QJsonObject& o);
LocalVenta venta(const QJsonObject& o);
LocalVentaItem item(const QJsonObject& o);

}  // namespace pull_filas
