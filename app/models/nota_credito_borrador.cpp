#include "models/nota_credito_borrador.h"

#include <algorithm>

namespace nota_credito {

QHash<QString, qint64> devueltoPorLinea(const QList<NotaCreditoModel>& notas)
{
    QHash<QString, qint64> devuelto;
    for (const NotaCreditoModel& nota : notas)
        for (const NotaCreditoItemModel& item : nota.items) devuelto[item.ventaItemId] += item.cantidad;
    return devuelto;
}

qint64 disponible(const VentaItemModel& item, const QHash<QString, qint64>& devuelto)
{
    return std::max<qint64>(0, item.cantidad - devuelto.value(item.id));
}

}  // namespace nota_credito

std::variant<NotaCreditoBorrador, QString> validarNotaCredito(const QList<NotaCreditoItemDraft>& cantidades,
                                                              const QString& motivo)
{
    NotaCreditoBorrador b;
    for (const NotaCreditoItemDraft& d : cantidades)
        if (d.cantidad > 0) b.items.append(d);
    if (b.items.isEmpty()) return QString::fromUtf8(nota_credito::kSinCantidades);
    b.motivo = motivo.trimmed();
    if (b.motivo.isEmpty()) return QString::fromUtf8(nota_credito::kSinMotivo);
    return b;
}
