/*
 * Builds a test ArticuloModel: description defaults to "Artículo " plus the id, a negative
 * precioVenta copies precioVigente, and promocionVigente is true only when the two prices differ.
 */
#pragma once
// Small builders shared by the sales tests.

#include "models/cart_item.h"

#include <QString>

inline ArticuloModel articuloDePrueba(const QString& id, qint64 precioVigente, qint64 precioVenta = -1,
                                      const QString& descripcion = {})
{
    ArticuloModel a;
    a.id = id;
    a.descripcion = descripcion.isEmpty() ? QStringLiteral("Artículo ") + id : descripcion;
    a.precioVenta = precioVenta < 0 ? precioVigente : precioVenta;
    a.precioVigente = precioVigente;
    a.promocionVigente = a.precioVigente != a.precioVenta;
    return a;
}
