#pragma once
// The dialogs of the cash screen. Each is opened with open() and read after
// finished(): resultado() is none when cancelled. The confirming button does
// nothing while the input is not acceptable (no message, the dialog stays).

#include "models/caja_model.h"
#include "models/caja_resumen_model.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QLineEdit;
class QPushButton;

// "Abrir caja": starting amount and the counter name of this installation.
class AbrirCajaDialog : public QDialog {
    Q_OBJECT
public:
    struct Resultado {
        qint64 montoInicial = 0;
        // The trimmed name as typed (saved on this installation even when empty).
        QString nombreTipeado;
        // None when empty.
        std::optional<QString> nombreDispositivo;
    };
    explicit AbrirCajaDialog(std::optional<QString> nombreGuardado, QWidget* parent = nullptr);
    const std::optional<Resultado>& resultado() const { return resultado_; }

private:
    void confirmar();
    QLineEdit* nombre_;
    QLineEdit* monto_;
    std::optional<Resultado> resultado_;
};

// "Registrar movimiento": kind, amount and the mandatory reason.
class MovimientoDialog : public QDialog {
    Q_OBJECT
public:
    struct Resultado {
        qint64 monto = 0;
        QString nota;
        QString tipo;  // "ingreso" or "retiro"
    };
    explicit MovimientoDialog(QWidget* parent = nullptr);
    const std::optional<Resultado>& resultado() const { return resultado_; }

private:
    void confirmar();
    QPushButton* ingreso_;
    QPushButton* retiro_;
    QLineEdit* monto_;
    QLineEdit* motivo_;
    std::optional<Resultado> resultado_;
};

// "Cerrar caja": the counted amount, with the expected cash when known.
class CerrarCajaDialog : public QDialog {
    Q_OBJECT
public:
    explicit CerrarCajaDialog(std::optional<CajaResumenModel> resumen, QWidget* parent = nullptr);
    const std::optional<qint64>& resultado() const { return resultado_; }

private:
    void confirmar();
    QLineEdit* monto_;
    std::optional<qint64> resultado_;
};

// The outcome of a closing: "Caja cerrada" with the server's figures, or
// "Caja cerrada sin conexión" when it was closed offline.
class CajaCerradaDialog : public QDialog {
    Q_OBJECT
public:
    explicit CajaCerradaDialog(const CajaModel& caja, QWidget* parent = nullptr);
};
