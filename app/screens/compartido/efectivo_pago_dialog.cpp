#include "screens/compartido/efectivo_pago_dialog.h"

#include "core/formato.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

EfectivoPagoDialog::EfectivoPagoDialog(qint64 total, QWidget* parent) : QDialog(parent), total_(total)
{
    setObjectName(QStringLiteral("efectivoPagoDialog"));
    setWindowTitle(QStringLiteral("Pago en efectivo"));
    setFixedWidth(320);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 16);
    col->setSpacing(12);

    auto* titulo = new QLabel(QStringLiteral("Pago en efectivo"), this);
    app_theme::rol(titulo, "titulo");
    col->addWidget(titulo);

    auto* filaTotal = new QHBoxLayout;
    auto* etiquetaTotal = new QLabel(QStringLiteral("Total"), this);
    auto* montoTotal = new QLabel(pesosPlano(total), this);
    montoTotal->setObjectName(QStringLiteral("totalEfectivo"));
    app_theme::rol(montoTotal, "titulo");
    filaTotal->addWidget(etiquetaTotal);
    filaTotal->addStretch(1);
    filaTotal->addWidget(montoTotal);
    col->addLayout(filaTotal);

    auto* etiquetaCampo = new QLabel(QStringLiteral("¿Con cuánto paga?"), this);
    col->addWidget(etiquetaCampo);
    auto* filaCampo = new QHBoxLayout;
    filaCampo->setSpacing(4);
    auto* prefijo = new QLabel(QStringLiteral("$ "), this);
    campo_ = new QLineEdit(this);
    campo_->setObjectName(QStringLiteral("montoRecibido"));
    campo_->setAccessibleName(QStringLiteral("¿Con cuánto paga?"));
    campo_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    campo_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*[.,]?\\d{0,2}$")), campo_));
    etiquetaCampo->setBuddy(campo_);
    filaCampo->addWidget(prefijo);
    filaCampo->addWidget(campo_, 1);
    col->addLayout(filaCampo);

    filaVuelto_ = new QWidget(this);
    auto* fv = new QHBoxLayout(filaVuelto_);
    fv->setContentsMargins(0, 0, 0, 0);
    etiquetaVuelto_ = new QLabel(QStringLiteral("Vuelto"), filaVuelto_);
    montoVuelto_ = new QLabel(filaVuelto_);
    montoVuelto_->setObjectName(QStringLiteral("vuelto"));
    app_theme::rol(etiquetaVuelto_, "vuelto");
    app_theme::rol(montoVuelto_, "vuelto");
    fv->addWidget(etiquetaVuelto_);
    fv->addStretch(1);
    fv->addWidget(montoVuelto_);
    col->addWidget(filaVuelto_);

    aviso_ = new QLabel(QStringLiteral("El monto no alcanza a cubrir el total."), this);
    aviso_->setObjectName(QStringLiteral("avisoNoAlcanza"));
    aviso_->setWordWrap(true);
    app_theme::rol(aviso_, "error");
    col->addWidget(aviso_);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAccessibleName(cancelar->text());
    confirmar_ = new QPushButton(QStringLiteral("Confirmar"), this);
    confirmar_->setObjectName(QStringLiteral("confirmar"));
    confirmar_->setAccessibleName(confirmar_->text());
    // Enter is handled by the field itself, under the same condition as the button.
    cancelar->setAutoDefault(false);
    confirmar_->setAutoDefault(false);
    botones->addWidget(cancelar);
    botones->addWidget(confirmar_);
    col->addLayout(botones);

    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirmar_, &QPushButton::clicked, this, &EfectivoPagoDialog::confirmarSiAlcanza);
    connect(campo_, &QLineEdit::textChanged, this, &EfectivoPagoDialog::actualizar);
    connect(campo_, &QLineEdit::returnPressed, this, &EfectivoPagoDialog::confirmarSiAlcanza);

    setTabOrder(campo_, cancelar);
    setTabOrder(cancelar, confirmar_);
    campo_->setFocus();
    actualizar();
}

std::optional<qint64> EfectivoPagoDialog::leerRecibido(const QString& text)
{
    return leerMonto(text);  // the general rule for typed amounts, exact in centavos
}

void EfectivoPagoDialog::actualizar()
{
    const std::optional<qint64> recibido = leerRecibido(campo_->text());
    vuelto_ = recibido ? std::optional<qint64>(*recibido - total_) : std::nullopt;
    const bool noAlcanza = vuelto_ && *vuelto_ < 0;
    filaVuelto_->setVisible(!noAlcanza);
    aviso_->setVisible(noAlcanza);
    montoVuelto_->setText(pesosPlano(vuelto_ && *vuelto_ >= 0 ? *vuelto_ : 0));
    confirmar_->setEnabled(vuelto_ && *vuelto_ >= 0);
}

void EfectivoPagoDialog::confirmarSiAlcanza()
{
    if (vuelto_ && *vuelto_ >= 0) accept();
}

QCoro::Task<std::optional<bool>> EfectivoPagoDialog::pedir(QWidget* parent, qint64 total)
{
    auto* dialog = new EfectivoPagoDialog(total, parent);
    const int result = co_await esperarDialogo(dialog);
    if (result == QDialog::Accepted) co_return true;
    co_return std::nullopt;
}
