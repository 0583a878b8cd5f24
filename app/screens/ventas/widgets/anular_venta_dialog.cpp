#include "screens/ventas/widgets/anular_venta_dialog.h"

#include "core/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AnularVentaDialog::AnularVentaDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("anularVentaDialog"));
    setWindowTitle(QStringLiteral("Anular venta"));
    setAccessibleName(windowTitle());
    setModal(true);
    setMinimumWidth(380);

    auto* titulo = new QLabel(windowTitle(), this);
    app_theme::rol(titulo, "titulo");
    auto* etiqueta = new QLabel(QStringLiteral("Motivo"), this);
    motivo_ = new QLineEdit(this);
    motivo_->setObjectName(QStringLiteral("motivoAnulacion"));
    motivo_->setAccessibleName(QStringLiteral("Motivo"));
    motivo_->setMaxLength(500);
    etiqueta->setBuddy(motivo_);

    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelarAnulacion"));
    cancelar->setAccessibleName(cancelar->text());
    cancelar->setAutoDefault(false);
    auto* anular = new QPushButton(QStringLiteral("Anular"), this);
    anular->setObjectName(QStringLiteral("confirmarAnulacion"));
    anular->setAccessibleName(anular->text());
    anular->setDefault(true);
    app_theme::rol(anular, "accionPeligro");
    anular->setMinimumHeight(36);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cancelar);
    botones->addWidget(anular);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(titulo);
    layout->addWidget(etiqueta);
    layout->addWidget(motivo_);
    layout->addLayout(botones);

    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(anular, &QPushButton::clicked, this, &QDialog::accept);
    connect(motivo_, &QLineEdit::returnPressed, this, &QDialog::accept);
}

QString AnularVentaDialog::motivo() const
{
    return motivo_->text().trimmed();
}

void AnularVentaDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    motivo_->setFocus();
}
