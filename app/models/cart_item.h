#pragma once
// One line of the cart: an article as it was when first added, and its units.

#include "models/articulo_model.h"

struct CartItem {
    ArticuloModel articulo;
    // Always at least 1.
    qint64 cantidad = 1;

    // precioVigente × cantidad, in centavos.
    qint64 subtotal() const { return articulo.precioVigente * cantidad; }
    // The same in pesos, for display only.
    double subtotalPesos() const { return static_cast<double>(subtotal()) / 100.0; }

    bool operator==(const CartItem&) const = default;
};
