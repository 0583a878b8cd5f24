/*
 * Builds the confirmation dialog: one title string used as the window title, the accessible name
 * and the heading, an optional reason field, and two buttons wired to reject and accept. motivo()
 * reads the field once the dialog has closed.
 */
#include "screens/ingresos/widgets/dejar_pasar_dialog.h"

#include "core/theme/app_theme.h"
#include "core/widgets/fila_formulario.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DejarPasarDialog::DejarPasarDialog(const QString& nombre, QWidget* parent) : QDialog(parent)
{
    const QString titulo = QStringLiteral("¿Dejar pasar a ") + nombre + QStringLiteral("?");
    setObjectName(QStringLiteral("dejarPasarDialog"));
    setWindowTitle(titulo);
    setAccessibleName(titulo);
    setMinimumWidth(440);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 20);
    auto* tituloLabel = new QLabel(titulo, this);
    tituloLabel->setObjectName(QStringLiteral("tituloDialogo"));
    // Plain text, so the name is shown literally even if it contains markup characters.
    tituloLabel->setTextFormat(Qt::PlainText);
    tituloLabel->setWordWrap(true);
    app_theme::rol(tituloLabel, "titulo");
    col->addWidget(tituloLabel);
    col->addSpacing(8);

    motivo_ = new QLineEdit(this);
    motivo_->setObjectName(QStringLiteral("motivo"));
    // The typed reason is capped at 255 characters.
    motivo_->setMaxLength(255);
    auto* fila = new FilaFormulario(QStringLiteral("Motivo (opcional)"), motivo_, this);
    fila->setAyuda(QStringLiteral("Queda registrado con tu nombre. No gasta un ingreso de su servicio."));
    col->addWidget(fila);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAccessibleName(QStringLiteral("Cancelar"));
    // Cancel is not an auto-default button, so Enter always reaches "Dejar pasar".
    cancelar->setAutoDefault(false);
    app_theme::rol(cancelar, "botonContorno");
    dejarPasar_ = new QPushButton(QStringLiteral("Dejar pasar"), this);
    dejarPasar_->setObjectName(QStringLiteral("confirmarDejarPasar"));
    dejarPasar_->setAccessibleName(QStringLiteral("Dejar pasar"));
    dejarPasar_->setDefault(true);
    app_theme::rol(dejarPasar_, "accion");
    botones->addWidget(cancelar);
    botones->addWidget(dejarPasar_);
    col->addSpacing(8);
    col->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(dejarPasar_, &QPushButton::clicked, this, &QDialog::accept);
    // Enter inside the field accepts the dialog straight away.
    connect(motivo_, &QLineEdit::returnPressed, this, &QDialog::accept);
    // The field takes focus so typing starts there.
    motivo_->setFocus();
}

QString DejarPasarDialog::motivo() const
{
    // A reason made only of spaces comes back empty.
    return motivo_->text().trimmed();
}
