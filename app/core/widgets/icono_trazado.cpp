#include "core/widgets/icono_trazado.h"

#include <QPainter>
#include <QPixmap>

QIcon iconoTrazado(const QColor& color, int size, const std::function<void(QPainter&)>& dibujo)
{
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    QPen pen(color, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    dibujo(p);
    p.end();
    return QIcon(pm);
}

QPixmap insigniaRedonda(const QColor& color, int lado, const QPixmap& dibujo, int ladoDibujo)
{
    QPixmap pm(lado * 2, lado * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fondo = color;
    fondo.setAlpha(38);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawEllipse(QRectF(0, 0, lado, lado));
    const qreal margen = (lado - ladoDibujo) / 2.0;
    p.drawPixmap(QRectF(margen, margen, ladoDibujo, ladoDibujo), dibujo, QRectF(0, 0, dibujo.width(), dibujo.height()));
    return pm;
}
