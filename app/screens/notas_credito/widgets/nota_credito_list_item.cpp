#include "screens/notas_credito/widgets/nota_credito_list_item.h"

#include "core/formato.h"
#include "core/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QString NotaCreditoListItem::titulo(const NotaCreditoModel& nota)
{
    const QString venta = nota.ventaNumero ? QString::number(*nota.ventaNumero) : QStringLiteral("-");
    return QString::fromUtf8("NC #%1 — venta #%2").arg(nota.numero).arg(venta);
}

QString NotaCreditoListItem::subtitulo(const NotaCreditoModel& nota)
{
    const QString fecha = nota.createdAt ? fechaCorta(nota.createdAt->date()) : QStringLiteral("-");
    return fecha + QStringLiteral(" · ") + nota.motivo;
}

QString NotaCreditoListItem::monto(const NotaCreditoModel& nota)
{
    return QStringLiteral("-$") + montoPlano(nota.total);
}

NotaCreditoListItem::NotaCreditoListItem(const NotaCreditoModel& nota, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("nota_") + nota.id);
    app_theme::rol(this, "tarjeta");
    setAccessibleName(titulo(nota) + QStringLiteral(", ") + subtitulo(nota) + QStringLiteral(", ") + monto(nota));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(16, 10, 16, 10);
    h->setSpacing(12);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    const auto etiqueta = [this](const QString& t, const QString& nombre, const char* rol) {
        auto* l = new QLabel(t, this);
        l->setObjectName(nombre);
        l->setTextFormat(Qt::PlainText);
        app_theme::rol(l, rol);
        return l;
    };
    textos->addWidget(etiqueta(titulo(nota), QStringLiteral("notaTitulo"), "negrita"));
    QLabel* sub = etiqueta(subtitulo(nota), QStringLiteral("notaSubtitulo"), "secundario");
    sub->setWordWrap(true);
    textos->addWidget(sub);
    h->addLayout(textos, 1);
    h->addWidget(etiqueta(monto(nota), QStringLiteral("notaMonto"), "montoCredito"));
}
