#include "core/widgets/progress_ring.h"

#include <QPainter>
#include <QTimer>

ProgressRing::ProgressRing(int diameter, double stroke, QColor color, QWidget* parent)
    : QWidget(parent), stroke_(stroke), color_(color), timer_(new QTimer(this))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Cargando"));
    timer_->setInterval(16);
    connect(timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 8) % 360;
        update();
    });
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, stroke_);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const double m = stroke_ / 2 + 0.5;
    const QRectF r = QRectF(rect()).adjusted(m, m, -m, -m);
    p.drawArc(r, -angle_ * 16, 270 * 16);
}

void ProgressRing::showEvent(QShowEvent*)
{
    timer_->start();
}

void ProgressRing::hideEvent(QHideEvent*)
{
    timer_->stop();
}
