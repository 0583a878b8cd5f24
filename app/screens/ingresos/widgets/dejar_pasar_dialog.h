#pragma once
// The question before letting a refused member in by hand: titled "¿Dejar
// pasar a " + name + "?", a field "Motivo (opcional)" with the line "Queda
// registrado con tu nombre. No gasta un ingreso de su servicio." under it,
// "Cancelar" (Esc) and "Dejar pasar" (Enter), which answers the trimmed reason.

#include <QDialog>

class QLineEdit;
class QPushButton;

class DejarPasarDialog : public QDialog {
    Q_OBJECT
public:
    explicit DejarPasarDialog(const QString& nombre, QWidget* parent = nullptr);

    // The reason as typed, trimmed (empty: none).
    QString motivo() const;
    QLineEdit* campoMotivo() const { return motivo_; }
    QPushButton* botonDejarPasar() const { return dejarPasar_; }

private:
    QLineEdit* motivo_;
    QPushButton* dejarPasar_;
};
