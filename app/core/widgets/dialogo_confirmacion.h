#pragma once
// A question before an action that cannot be undone: a title, a text that
// says what happens, the action's button and "Cancelar" (the default, and
// Esc). Awaited like every dialog:
//
//   auto* d = new DialogoConfirmacion(QStringLiteral("¿Descartar la venta?"), texto,
//                                     QStringLiteral("Descartar"), this);
//   if (co_await esperarDialogo(d) != QDialog::Accepted) co_return;

#include <QDialog>

class QPushButton;

class DialogoConfirmacion : public QDialog {
    Q_OBJECT
public:
    DialogoConfirmacion(const QString& titulo, const QString& texto, const QString& confirmar,
                        QWidget* parent = nullptr);

    QPushButton* botonConfirmar() const { return confirmar_; }
    QPushButton* botonCancelar() const { return cancelar_; }

private:
    QPushButton* confirmar_;
    QPushButton* cancelar_;
};
