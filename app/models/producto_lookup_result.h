#pragma once
// The answer of the barcode lookup: the business's own article ("origen"
// "comercio"), or a suggestion from elsewhere for a new article.

#include "models/articulo_model.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct ProductoLookupResult {
    QString origen;
    // Read only when origen is "comercio".
    std::optional<ArticuloModel> articulo;
    // The suggestion's data, read only when origen is not "comercio".
    std::optional<QString> descripcion;
    std::optional<QString> marca;
    std::optional<QString> imagenUrl;

    bool esArticuloPropio() const;

    // Throws ParseError when "origen" is missing or a value has the wrong type.
    static ProductoLookupResult fromJson(const QJsonObject& json);
};
