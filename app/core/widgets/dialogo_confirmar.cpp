#include "core/widgets/dialogo_confirmar.h"

#include "core/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialogoConfirmar::DialogoConfirmar(const QString& titulo, const QString& texto, const QString& confirmar,
                                   QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogoConfirmar"));
    setWindowTitle(titulo);
    setAccessibleName(titulo);
    auto* col = new QVBoxLayout(this);
    auto* encabezado = new QLabel(titulo, this);
    encabezado->setObjectName(QStringLiteral("tituloDialogo"));
    encabezado->setTextFormat(Qt::PlainText);
    app_theme::rol(encabezado, "titulo");
    auto* cuerpo = new QLabel(texto, this);
    cuerpo->setObjectName(QStringLiteral("textoDialogo"));
    cuerpo->setTextFormat(Qt::PlainText);
    cuerpo->setWordWrap(true);
    cuerpo->setMinimumWidth(380);
    col->addWidget(encabezado);
    col->addWidget(cuerpo);
    col->addSpacing(12);
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAccessibleName(QStringLiteral("Cancelar"));
    cancelar->setAutoDefault(false);
    confirmar_ = new QPushButton(confirmar, this);
    confirmar_->setObjectName(QStringLiteral("confirmar"));
    confirmar_->setAccessibleName(confirmar);
    confirmar_->setDefault(true);
    fila->addWidget(cancelar);
    fila->addWidget(confirmar_);
    col->addLayout(fila);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirmar_, &QPushButton::clicked, this, &QDialog::accept);
    confirmar_->setFocus();
}
