#include "screens/kiosco/widgets/resultado_kiosco.h"

#include "core/theme/app_theme.h"
#include "screens/kiosco/widgets/kiosco_iconos.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLabel* texto(const QString& nombre, const char* rol, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignCenter);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    app_theme::rol(l, rol);
    return l;
}

const char* rolDe(ResultadoIngreso::Tipo tipo)
{
    switch (tipo) {
    case ResultadoIngreso::Tipo::Aprobado: return "resultadoAprobado";
    case ResultadoIngreso::Tipo::Rechazado: return "resultadoRechazado";
    case ResultadoIngreso::Tipo::Error: break;
    }
    return "resultadoError";
}

}  // namespace

ResultadoKiosco::ResultadoKiosco(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("resultadoKiosco"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFocusPolicy(Qt::StrongFocus);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(32, 32, 32, 32);
    col->setSpacing(12);
    icono_ = new QLabel(this);
    icono_->setObjectName(QStringLiteral("resultadoIcono"));
    icono_->setAlignment(Qt::AlignCenter);
    saludo_ = texto(QStringLiteral("resultadoSaludo"), "saludoKiosco", this);
    titular_ = texto(QStringLiteral("resultadoTitular"), "titularKiosco", this);
    lineas_ = new QWidget(this);
    lineas_->setObjectName(QStringLiteral("resultadoLineas"));
    lineasLayout_ = new QVBoxLayout(lineas_);
    lineasLayout_->setContentsMargins(0, 0, 0, 0);
    lineasLayout_->setSpacing(6);
    col->addStretch(1);
    col->addWidget(icono_);
    col->addWidget(saludo_);
    col->addWidget(titular_);
    col->addSpacing(8);
    col->addWidget(lineas_);
    col->addStretch(1);
    hide();
}

void ResultadoKiosco::mostrar(const ResultadoIngreso& resultado)
{
    resultado_ = resultado;
    app_theme::rol(this, rolDe(resultado.tipo));
    style()->unpolish(this);
    style()->polish(this);
    const bool aprobado = resultado.tipo == ResultadoIngreso::Tipo::Aprobado;
    icono_->setPixmap(iconoKiosco(aprobado ? IconoKiosco::Check : IconoKiosco::Cruz, Qt::white, 128).pixmap(128));
    icono_->setAccessibleName(aprobado ? QStringLiteral("Aprobado") : QStringLiteral("No aprobado"));
    saludo_->setText(resultado.saludo.value_or(QString()));
    saludo_->setVisible(resultado.saludo.has_value());
    titular_->setText(resultado.titular);
    while (QLayoutItem* item = lineasLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < resultado.lineas.size(); ++i) {
        QLabel* l = texto(QStringLiteral("resultadoLinea%1").arg(i), "lineaKiosco", lineas_);
        l->setText(resultado.lineas[i]);
        lineasLayout_->addWidget(l);
    }
    setAccessibleName(resultado.textoCompleto());
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    QAccessibleEvent anuncio(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&anuncio);
}

void ResultadoKiosco::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    Q_EMIT cerrarPedido();
}

void ResultadoKiosco::keyPressEvent(QKeyEvent* e)
{
    e->accept();
    if (e->isAutoRepeat()) return;
    Q_EMIT cerrarPedido();
}
