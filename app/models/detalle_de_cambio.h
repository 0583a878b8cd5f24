#pragma once
// The readable text of one change-history entry, used by a member's history
// and by the business's change log: a sentence for creations, deletions,
// annulments and manual check-ins, otherwise one line per changed field in
// the server's order ("Teléfono: 11 4000-2000 → 11 4000-3000"). Fields
// marked sensitive say only that they changed; prices read as "$1.50".

#include "models/socio_cambio_model.h"

#include <QString>

QString detalleDeCambio(const SocioCambioModel& entrada);

// The label of a changed field ("precio_venta" → "Precio de venta"); a key
// not in the table is returned unchanged.
QString etiquetaDeCampo(const QString& clave);
