#include "core/widgets/dialogo_confirmacion.h"

#include "core/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DialogoConfirmacion::DialogoConfirmacion(const QString& titulo, const QString& texto, const QString& confirmar,
                                         QWidget* parent)
    : DialogoConfirmacion(titulo, texto, confirmar, QStringLiteral("Cancelar"), Predeterminado::Cancelar, parent)
{
}

DialogoConfirmacion::DialogoConfirmacion(const QString& titulo, const QString& texto, const QString& confirmar,
                                         const QString& cancelar, Predeterminado predeterminado, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialogoConfirmacion"));
    setWindowTitle(titulo);
    setAccessibleName(titulo);
    setMinimumWidth(380);

    auto* encabezado = new QLabel(titulo, this);
    encabezado->setObjectName(QStringLiteral("confirmacionTitulo"));
    app_theme::rol(encabezado, "titulo");
    encabezado->setTextFormat(Qt::PlainText);  // titles may carry a name as typed
    encabezado->setWordWrap(true);
    auto* cuerpo = new QLabel(texto, this);
    cuerpo->setObjectName(QStringLiteral("confirmacionTexto"));
    cuerpo->setWordWrap(true);
    cuerpo->setTextFormat(Qt::PlainText);
    cuerpo->setAccessibleName(texto);
    cuerpo->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cancelar_ = new QPushButton(cancelar, this);
    cancelar_->setObjectName(QStringLiteral("confirmacionCancelar"));
    confirmar_ = new QPushButton(confirmar, this);
    confirmar_->setObjectName(QStringLiteral("confirmacionAceptar"));
    app_theme::rol(confirmar_, "accionPeligro");
    for (QPushButton* b : {cancelar_, confirmar_}) {
        b->setAccessibleName(b->text());
        b->setCursor(Qt::PointingHandCursor);
    }
    // By default Enter cancels: the action needs a deliberate press.
    QPushButton* predeterminadoBoton = predeterminado == Predeterminado::Confirmar ? confirmar_ : cancelar_;
    predeterminadoBoton->setDefault(true);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirmar_, &QPushButton::clicked, this, &QDialog::accept);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cancelar_);
    botones->addWidget(confirmar_);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(12);
    col->addWidget(encabezado);
    col->addWidget(cuerpo);
    col->addLayout(botones);
    predeterminadoBoton->setFocus();
}
