#pragma once
// "Anular venta": a field "Motivo" (focused) and the buttons "Cancelar" and
// "Anular". Enter or "Anular" accepts with the trimmed text in motivo();
// Esc or "Cancelar" rejects. Awaited with esperarDialogo.

#include <QDialog>

class QLineEdit;

class AnularVentaDialog : public QDialog {
    Q_OBJECT
public:
    explicit AnularVentaDialog(QWidget* parent = nullptr);
    // The trimmed reason (empty when none was typed).
    QString motivo() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* motivo_;
};
