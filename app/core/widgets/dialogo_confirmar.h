#pragma once
// A question with "Cancelar" and a confirming button: accepted by the
// confirming button (Enter presses it), rejected by "Cancelar" or Esc.
// Awaited with esperarDialogo.

#include <QDialog>

class QPushButton;

class DialogoConfirmar : public QDialog {
    Q_OBJECT
public:
    DialogoConfirmar(const QString& titulo, const QString& texto, const QString& confirmar, QWidget* parent = nullptr);
    QPushButton* botonConfirmar() const { return confirmar_; }

private:
    QPushButton* confirmar_;
};
