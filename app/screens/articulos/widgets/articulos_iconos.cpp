#include "screens/articulos/widgets/articulos_iconos.h"

#include <QPainter>
#include <QPixmap>

QIcon iconoArticulo(IconoArticulo kind, const QColor& color, int size)
{
    const qreal dpr = 2.0;
    QPixmap pm(int(size * dpr), int(size * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const qreal s = size;
    QPen pen(color, s / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case IconoArticulo::Lupa:
        p.drawEllipse(QRectF(s * 0.18, s * 0.18, s * 0.48, s * 0.48));
        p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.84, s * 0.84));
        break;
    case IconoArticulo::Mas:
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
        break;
    case IconoArticulo::Lapiz:
        p.drawLine(QPointF(s * 0.22, s * 0.78), QPointF(s * 0.72, s * 0.28));
        p.drawLine(QPointF(s * 0.62, s * 0.18), QPointF(s * 0.82, s * 0.38));
        p.drawLine(QPointF(s * 0.22, s * 0.78), QPointF(s * 0.18, s * 0.84));
        break;
    case IconoArticulo::Menu:
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        for (qreal y : {0.25, 0.5, 0.75}) p.drawEllipse(QPointF(s * 0.5, s * y), s * 0.07, s * 0.07);
        break;
    case IconoArticulo::Celular:
        p.drawRoundedRect(QRectF(s * 0.3, s * 0.12, s * 0.4, s * 0.76), s * 0.08, s * 0.08);
        p.drawLine(QPointF(s * 0.45, s * 0.78), QPointF(s * 0.55, s * 0.78));
        break;
    }
    p.end();
    return QIcon(pm);
}
