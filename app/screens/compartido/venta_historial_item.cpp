#include "screens/compartido/venta_historial_item.h"

#include "core/formato.h"
#include "core/theme/app_theme.h"
#include "core/widgets/iconos.h"
#include "core/widgets/iconos_estado.h"
#include "models/forma_pago.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

QString VentaHistorialItem::titulo(const VentaModel& venta)
{
    return QStringLiteral("Venta #%1 · ").arg(venta.numero) + pesosPlano(venta.total);
}

QString VentaHistorialItem::subtitulo(const VentaModel& venta)
{
    QStringList partes;
    if (venta.createdAt) partes << fechaHoraCorta(*venta.createdAt);
    partes << etiquetaFormaPago(venta.formaPago);
    if (venta.cobradaConPoint) partes << QStringLiteral("Cobrada con Mercado Pago");
    if (venta.estaAnulada()) partes << QStringLiteral("Anulada");
    return partes.join(QStringLiteral(" · "));
}

VentaHistorialItem::VentaHistorialItem(const VentaModel& venta, QWidget* parent)
    : QPushButton(parent), ventaId_(venta.id)
{
    setObjectName(QStringLiteral("venta_") + venta.id);
    const QString t = titulo(venta);
    const QString s = subtitulo(venta);
    setAccessibleName(t);
    setAccessibleDescription(s);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    app_theme::rol(this, "filaFicha");

    auto* icono = new QLabel(this);
    icono->setObjectName(QStringLiteral("iconoVenta"));
    icono->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QIcon i = venta.estaAnulada() ? iconoEstado(IconoEstado::Bloqueo, colores::kError, 24)
                                        : ::icono(Icono::Recibo, colores::kExitoFuerte, 24);
    icono->setPixmap(i.pixmap(24, 24));
    icono->setProperty("anulada", venta.estaAnulada());

    auto* tituloLabel = new QLabel(t, this);
    tituloLabel->setObjectName(QStringLiteral("ventaTitulo"));
    auto* subtituloLabel = new QLabel(s, this);
    subtituloLabel->setObjectName(QStringLiteral("ventaDetalle"));
    subtituloLabel->setWordWrap(true);
    for (QLabel* l : {tituloLabel, subtituloLabel}) {
        l->setTextFormat(Qt::PlainText);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    app_theme::rol(tituloLabel, "negrita");
    app_theme::rol(subtituloLabel, "secundario");

    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(tituloLabel);
    textos->addWidget(subtituloLabel);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(14, 8, 14, 8);
    fila->setSpacing(12);
    fila->addWidget(icono, 0, Qt::AlignVCenter);
    fila->addLayout(textos, 1);
}

QSize VentaHistorialItem::sizeHint() const
{
    return layout()->sizeHint().expandedTo(QPushButton::sizeHint());
}

QSize VentaHistorialItem::minimumSizeHint() const
{
    return QSize(QPushButton::minimumSizeHint().width(), layout()->minimumSize().height());
}

void VentaHistorialItem::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && isEnabled()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}
