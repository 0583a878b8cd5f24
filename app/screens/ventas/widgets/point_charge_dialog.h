#pragma once
// "Cobrar con Point": charges an amount on a Mercado Pago Point terminal. It
// shows the stage of a PointCobroController (loading the terminals, choosing
// one, activating integrated mode, waiting for the card, approved, error) and
// forwards the cashier's choices. It ends with the payment id, "manual"
// (record the sale without the terminal) or nothing.
//
// Esc and the window's close button act as the stage's own button: waiting
// with a known payment id they cancel and verify; while the id is awaited, a
// cancellation runs or the approval shows they do nothing; otherwise they
// close with nothing. The stage text is the dialog's live text: every change
// is announced.
//
//   const std::optional<QString> pago = co_await PointChargeDialog::cobrar(this, repo, neto);

#include "controllers/point_cobro_controller.h"

#include <QDialog>
#include <QCoroTask>

#include <optional>

class MercadoPagoRepository;
class ProgressRing;
class QLabel;
class QListWidget;
class QPushButton;

class PointChargeDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kTitulo = "Cobrar con Point";
    static constexpr const char* kElegir = "Elegí la terminal:";
    static constexpr const char* kEsperando = "Esperando que el cliente pase la tarjeta en el Point...";
    static constexpr const char* kAprobado = "¡Pago aprobado!";

    PointChargeDialog(MercadoPagoRepository& repo, qint64 monto, PointCobroController::Tiempos tiempos,
                      QWidget* parent = nullptr);
    PointChargeDialog(MercadoPagoRepository& repo, qint64 monto, QWidget* parent = nullptr);

    // Opens the dialog window-modal over parent and awaits its end.
    static QCoro::Task<std::optional<QString>> cobrar(QWidget* parent, MercadoPagoRepository& repo, qint64 monto,
                                                      PointCobroController::Tiempos tiempos
                                                      = PointCobroController::Tiempos());

    PointCobroController& controller() const { return *controller_; }
    const std::optional<QString>& resultado() const { return resultado_; }
    // The stage text shown (and announced).
    QString textoEtapa() const;

    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostrar();
    void terminar(std::optional<QString> resultado);

    PointCobroController* controller_;
    std::optional<QString> resultado_;
    bool cerrando_ = false;
    QLabel* icono_;
    ProgressRing* progreso_;
    QLabel* texto_;
    QListWidget* terminales_;
    QPushButton* activar_;
    QPushButton* cancelar_;
    QPushButton* registrarSinPoint_;
    QPushButton* cerrar_;
    QString anunciado_;
};
