#include "core/widgets/fila_formulario.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FilaFormulario::FilaFormulario(const QString& etiqueta, QWidget* campo, QWidget* parent)
    : QWidget(parent), campo_(campo), etiqueta_(new QLabel(etiqueta, this)), filaCampo_(new QHBoxLayout),
      ayuda_(new QLabel(this)), error_(new QLabel(this))
{
    // Server messages land here: shown as typed, never as rich text.
    for (QLabel* l : {etiqueta_, ayuda_, error_}) l->setTextFormat(Qt::PlainText);
    etiqueta_->setObjectName(QStringLiteral("etiquetaCampo"));
    etiqueta_->setBuddy(campo);
    if (campo->accessibleName().isEmpty()) campo->setAccessibleName(etiqueta);
    ayuda_->setObjectName(QStringLiteral("ayudaCampo"));
    ayuda_->setWordWrap(true);
    ayuda_->hide();
    error_->setObjectName(QStringLiteral("error"));
    error_->setWordWrap(true);
    error_->hide();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(etiqueta_);
    filaCampo_->setContentsMargins(0, 0, 0, 0);
    filaCampo_->addWidget(campo, 1);
    col->addLayout(filaCampo_);
    col->addWidget(ayuda_);
    col->addWidget(error_);
    setFocusProxy(campo);
}

void FilaFormulario::setPrefijo(const QString& prefijo)
{
    if (!prefijo_) {
        prefijo_ = new QLabel(this);
        filaCampo_->insertWidget(0, prefijo_);
    }
    prefijo_->setText(prefijo);
}

void FilaFormulario::setAyuda(const QString& ayuda)
{
    ayuda_->setText(ayuda);
    ayuda_->setVisible(!ayuda.isEmpty());
}

void FilaFormulario::setError(const QString& error)
{
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
    error_->setAccessibleName(error);
}

QString FilaFormulario::error() const
{
    return error_->text();
}
