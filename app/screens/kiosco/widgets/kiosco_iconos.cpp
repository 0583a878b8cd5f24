#include "screens/kiosco/widgets/kiosco_iconos.h"

#include "core/widgets/icono_trazado.h"

#include <QPainter>

QIcon iconoKiosco(IconoKiosco kind, const QColor& color, int size)
{
    return iconoTrazado(color, size, [kind](QPainter& p) {
        switch (kind) {
        case IconoKiosco::Check: p.drawPolyline(QPolygonF({{5, 12.5}, {10, 17.5}, {19.5, 7}})); break;
        case IconoKiosco::Cruz:
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case IconoKiosco::Retroceso:
            // A key with its point to the left and a cross inside.
            p.drawPolygon(QPolygonF({{9, 5}, {21, 5}, {21, 19}, {9, 19}, {2.5, 12}}));
            p.drawLine(QPointF(12, 9), QPointF(18, 15));
            p.drawLine(QPointF(18, 9), QPointF(12, 15));
            break;
        case IconoKiosco::Candado:
            p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
            p.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
            p.drawLine(QPointF(8, 10), QPointF(8, 11));
            p.drawLine(QPointF(16, 10), QPointF(16, 11));
            p.drawLine(QPointF(12, 15), QPointF(12, 17));
            break;
        }
    });
}
