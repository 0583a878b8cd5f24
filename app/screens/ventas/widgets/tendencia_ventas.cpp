#include "screens/ventas/widgets/tendencia_ventas.h"

#include "core/theme/app_theme.h"
#include "core/widgets/vaciar_layout.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kAltoTexto = 20;
constexpr int kAnchoBarra = 36;

}  // namespace

TendenciaVentas::TendenciaVentas(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tendenciaVentas"));
    barras_ = new QHBoxLayout(this);
    barras_->setContentsMargins(0, 0, 0, 0);
    barras_->setSpacing(6);
}

QList<double> TendenciaVentas::alturas(const QList<qint64>& totales)
{
    const qint64 mayor = totales.isEmpty() ? 0 : *std::max_element(totales.begin(), totales.end());
    QList<double> out;
    out.reserve(totales.size());
    for (qint64 total : totales) out.append(mayor <= 0 ? 0.02 : std::clamp(double(total) / double(mayor), 0.02, 1.0));
    return out;
}

QString TendenciaVentas::nombreCorto(int mes)
{
    static const char* const kNombres[]
        = {"Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
    if (mes < 1 || mes > 12) return QString();
    return QString::fromLatin1(kNombres[mes - 1]);
}

QString TendenciaVentas::etiquetaMonto(qint64 total)
{
    if (total == 0) return QString();
    const qint64 pesos = total >= 0 ? (total + 50) / 100 : -((-total + 50) / 100);
    return QStringLiteral("$") + QString::number(pesos);
}

void TendenciaVentas::setMeses(const QList<EstadisticaMensualModel>& meses, QDate hoy)
{
    vaciarLayout(barras_);
    QList<qint64> totales;
    for (const EstadisticaMensualModel& m : meses) totales.append(m.total);
    const QList<double> h = alturas(totales);
    for (qsizetype i = 0; i < meses.size(); ++i) {
        const bool actual = meses[i].anio == hoy.year() && meses[i].mes == hoy.month();
        auto* barra = new BarraMes(meses[i], h[i], actual, this);
        barra->setObjectName(QStringLiteral("barraMes%1").arg(i));
        barras_->addWidget(barra, 1);
    }
}

BarraMes::BarraMes(const EstadisticaMensualModel& mes, double altura, bool actual, QWidget* parent)
    : QWidget(parent), monto_(TendenciaVentas::etiquetaMonto(mes.total)),
      mes_(TendenciaVentas::nombreCorto(int(mes.mes))), altura_(altura), actual_(actual)
{
    // The month and its amount ("Mar 2026: $152300"), for screen readers.
    setAccessibleName(QStringLiteral("%1 %2: ").arg(mes_).arg(mes.anio)
                      + (monto_.isEmpty() ? QStringLiteral("$0") : monto_));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize BarraMes::sizeHint() const
{
    return QSize(kAnchoBarra + 24, kAltoTexto + TendenciaVentas::kAlturaBarras + 2 + kAltoTexto);
}

QSize BarraMes::minimumSizeHint() const
{
    return QSize(kAnchoBarra, sizeHint().height());
}

void BarraMes::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = colores::deTono(actual_ ? QStringLiteral("tendencia") : QStringLiteral("tendenciaClara"));
    QFont fuente = font();
    fuente.setPointSizeF(fuente.pointSizeF() * 0.85);
    fuente.setBold(actual_);
    p.setFont(fuente);

    const int base = kAltoTexto + TendenciaVentas::kAlturaBarras;
    const int alto = qRound(altura_ * TendenciaVentas::kAlturaBarras);
    const int ancho = std::min(kAnchoBarra, width() - 8);
    const QRectF barra((width() - ancho) / 2.0, base - alto, ancho, alto);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(barra, 4, 4);

    p.setPen(actual_ ? colores::kTexto : colores::kTextoSecundario);
    if (!monto_.isEmpty())
        p.drawText(QRectF(0, base - alto - kAltoTexto, width(), kAltoTexto), Qt::AlignHCenter | Qt::AlignBottom,
                   monto_);
    p.setPen(QPen(colores::kBorde, 1));
    p.drawLine(QPointF(0, base + 0.5), QPointF(width(), base + 0.5));
    p.setPen(actual_ ? colores::kTexto : colores::kTextoSecundario);
    p.drawText(QRectF(0, base + 2, width(), kAltoTexto), Qt::AlignHCenter | Qt::AlignTop, mes_);
}
