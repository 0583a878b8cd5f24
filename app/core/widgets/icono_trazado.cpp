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
