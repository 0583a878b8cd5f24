#pragma once
// What the credit note form asks for, and its check. Pure functions the form
// and the tests call directly.

#include "models/nota_credito_model.h"
#include "models/venta_item_model.h"

#include <QHash>
#include <QList>
#include <QString>

#include <variant>

struct NotaCreditoBorrador {
    // The lines with a quantity above 0, in the sale's order.
    QList<NotaCreditoItemDraft> items;
    // Trimmed.
    QString motivo;
    bool operator==(const NotaCreditoBorrador&) const = default;
};

namespace nota_credito {
inline constexpr const char* kSinCantidades = "Indicá al menos una cantidad a devolver";
inline constexpr const char* kSinMotivo = "Contá el motivo de la devolución";

// Units of each sale line (by line id) already returned by the given credit notes.
QHash<QString, qint64> devueltoPorLinea(const QList<NotaCreditoModel>& notas);

// What is left to return of a line: sold − already returned, never below 0.
qint64 disponible(const VentaItemModel& item, const QHash<QString, qint64>& devuelto);
}  // namespace nota_credito

// The draft of the quantities chosen (one per line, in the sale's order) and
// the reason; or the text that stops it: kSinCantidades when every quantity
// is 0, then kSinMotivo when the trimmed reason is empty.
std::variant<NotaCreditoBorrador, QString> validarNotaCredito(const QList<NotaCreditoItemDraft>& cantidades,
                                                              const QString& motivo);
