#pragma once
// The result of the quantity dialog: an article and the units asked for.

#include "models/articulo_model.h"

struct ItemCantidadDraft {
    ArticuloModel articulo;
    qint64 cantidad = 1;

    bool operator==(const ItemCantidadDraft&) const = default;
};
