#pragma once
// "Emparejar celular": pairs the point of sale with a phone running the
// scanner app. It shows a QR code of a new pairing session, or, when the
// stored session is still valid, that the phone is already paired; while it
// is open every barcode the phone scans lands in the cart and in the log
// under it (newest first). "Listo", Esc or Enter close it; closing ends the
// realtime connection and keeps the pairing for the next opening.
//
// The steps and their rules are EmparejamientoController's; the dialog shows
// its state. Open it with abrir(), which returns at once:
//
//   EmparejarCelularDialog::abrir(scope, this);

#include "controllers/emparejamiento_controller.h"

#include <QDialog>

class AppScope;
class CodigoQr;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

class EmparejarCelularDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kTitulo = "Emparejar celular";
    static constexpr const char* kTextoEmparejado = "Celular ya emparejado — escaneá y se agrega solo al carrito.";
    static constexpr const char* kTextoQr = "Escaneá este código con la app en tu celular:";
    static constexpr const char* kNotaQr = "Queda emparejado para todo el día — no hace falta volver a escanear.";
    static constexpr const char* kUsarOtro = "Usar otro celular";
    static constexpr const char* kNombreQr = "Código QR para emparejar el celular";
    static constexpr const char* kNombreLog = "Códigos escaneados";

    // Starts pairing at once with the given services.
    EmparejarCelularDialog(EmparejamientoController::Servicios servicios, QWidget* parent = nullptr);

    // Opens the dialog window-modal over parent with the application's
    // services; it deletes itself when closed.
    static EmparejarCelularDialog* abrir(AppScope& scope, QWidget* parent);

    EmparejamientoController& controller() const { return *controller_; }
    // The view shown: "error", "iniciando", "emparejado" or "qr".
    QString vista() const;

    void done(int r) override;

private:
    void mostrar();

    EmparejamientoController* controller_;
    QWidget* actual_ = nullptr;
    QWidget* vistaError_;
    QWidget* vistaIniciando_;
    QWidget* vistaEmparejado_;
    QWidget* vistaQr_;
    QLabel* error_;
    QPushButton* usarOtro_;
    CodigoQr* qr_;
    QFrame* divisor_;
    QListWidget* log_;
};
