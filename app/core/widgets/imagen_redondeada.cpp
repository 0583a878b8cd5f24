#include "core/widgets/imagen_redondeada.h"

#include <QPainter>
#include <QPainterPath>

std::optional<QPixmap> imagenRedondeada(const QByteArray& bytes, int ancho, int alto, qreal radio)
{
    QPixmap pm;
    if (bytes.isEmpty() || !pm.loadFromData(bytes) || pm.isNull()) return std::nullopt;
    pm = ancho > 0 ? pm.scaledToWidth(ancho, Qt::SmoothTransformation)
                   : pm.scaledToHeight(alto, Qt::SmoothTransformation);
    QPixmap redondeada(pm.size());
    redondeada.fill(Qt::transparent);
    QPainter p(&redondeada);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(QRectF(redondeada.rect()), radio, radio);
    p.setClipPath(path);
    p.drawPixmap(0, 0, pm);
    p.end();
    return redondeada;
}
