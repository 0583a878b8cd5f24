#include "core/navigation/acceso_seccion.h"

#include "core/theme/app_theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

// Paints a home tile over the styled QPushButton: a 44-pixel rounded square tinted with the
// section colour at low alpha, the icon inset in it, and the bold label elided to the remaining
// width. The object name carries the section's number. Enter and Return click the tile, just as
// Space does.
AccesoSeccion::AccesoSeccion(const AppSectionEntry& entry, QWidget* parent)
    : QPushButton(parent), section_(entry.section), label_(entry.label), icon_(icono(entry.icon, entry.color, 26)),
      color_(entry.color)
{
    setObjectName(QStringLiteral("acceso_%1").arg(static_cast<int>(entry.section)));
    setAccessibleName(entry.label);
    setToolTip(entry.label);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(96);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AccesoSeccion::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);  // background and border from the style sheet
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF square(16, (height() - 44) / 2.0, 44, 44);
    QColor tint = color_;
    tint.setAlpha(36);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(square, 10, 10);
    icon_.paint(&p, square.adjusted(9, 9, -9, -9).toRect());
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(colores::kTexto);
    // The text starts 14 px to the right of the square and stops 14 px before the right edge.
    const QRect textRect(int(square.right()) + 14, 0, width() - int(square.right()) - 28, height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(f).elidedText(label_, Qt::ElideRight, textRect.width()));
}

void AccesoSeccion::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}
