#pragma once
// A question before an action that cannot be undone: a title, a text that
// says what happens, the action's button and "Cancelar" (the default, and
// Esc). Awaited like every dialog:
//
//   auto* d = new DialogoConfirmacion(QStringLiteral("¿Descartar la venta?"), texto,
//                                     QStringLiteral("Descartar"), this);
//   if (co_await esperarDialogo(d) != QDialog::Accepted) co_return;
//
// Where going ahead is the expected answer (freeze a membership), the second
// constructor names the other button ("Volver") and makes the action the
// default: Enter confirms, Esc still goes back.

#include <QDialog>

class QPushButton;

class DialogoConfirmacion : public QDialog {
    Q_OBJECT
public:
    DialogoConfirmacion(const QString& titulo, const QString& texto, const QString& confirmar,
                        QWidget* parent = nullptr);
    enum class Predeterminado { Cancelar, Confirmar };
    DialogoConfirmacion(const QString& titulo, const QString& texto, const QString& confirmar, const QString& cancelar,
                        Predeterminado predeterminado, QWidget* parent = nullptr);

    QPushButton* botonConfirmar() const { return confirmar_; }
    QPushButton* botonCancelar() const { return cancelar_; }

private:
    QPushButton* confirmar_;
    QPushButton* cancelar_;
};
