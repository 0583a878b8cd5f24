#include "core/widgets/live_clock.h"

#include "core/formato.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QDateTime enArgentina(const QDateTime& utc)
{
    // A fixed offset: shift the instant and read its fields as UTC.
    return utc.toUTC().addSecs(-3 * 3600);
}
}  // namespace

QString LiveClock::textoHora(const QDateTime& utc)
{
    return enArgentina(utc).time().toString(QStringLiteral("HH:mm:ss"));
}

QString LiveClock::textoFecha(const QDateTime& utc)
{
    const QDate d = enArgentina(utc).date();
    return diaDeLaSemana(d) + QStringLiteral(", ") + fechaCorta(d);
}

LiveClock::LiveClock(Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), hora_(new QLabel(this)), fecha_(new QLabel(this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    hora_->setObjectName(QStringLiteral("relojHora"));
    fecha_->setObjectName(QStringLiteral("relojFecha"));
    hora_->setAlignment(alignment);
    fecha_->setAlignment(alignment);
    QFont f = hora_->font();
    f.setBold(true);
    f.setPixelSize(17);
    hora_->setFont(f);
    col->addWidget(hora_);
    col->addWidget(fecha_);
    auto* timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &LiveClock::refrescar);
    timer->start();
    refrescar();
}

void LiveClock::refrescar()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    hora_->setText(textoHora(now));
    fecha_->setText(textoFecha(now));
    setAccessibleName(hora_->text() + QLatin1Char(' ') + fecha_->text());
}
