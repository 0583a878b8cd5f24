#pragma once
// One card charge on a Mercado Pago Point terminal, without widgets: the
// stages of the charge dialog and the steps between them. The dialog shows
// its state and forwards the cashier's choices; it ends with terminado().
//
// Stages:
//   cargandoDispositivos   the terminals are asked for (on iniciar());
//   eligiendoDispositivo   more than one integrated terminal: elegir(id);
//   activandoModo          none integrated but others exist: activar();
//   esperandoPago          the intent is created and its state polled;
//   aprobado               paid: terminado(payment id) after a short pause;
//   error                  mensaje() says why; the cashier closes or
//                          records the sale without the terminal ("manual").
//
// Polling: once the payment id is known, a timer ticks every tiempos.tick;
// each tick counts, and while the count is below tiempos.limite it asks the
// intent's state unless the previous request is still running (so at most
// limite - 1 requests). At tiempos.limite the intent is cancelled and its
// state asked once more (cancel and verify), as "Cancelar" does. Answers that
// arrive during a cancellation, after the stage changed or after the
// controller is gone change nothing; a failed status request is ignored.
//
// descartar() is what Esc and the window's close button do: cancel and verify
// while waiting with a known payment id; nothing while the id is awaited, a
// cancellation runs or the approved stage shows; otherwise close with nothing.
// An open or approved intent is never dropped silently.

#include "models/point_device_model.h"
#include "models/point_payment_estado.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QCoroTask>

#include <chrono>
#include <optional>

class MercadoPagoRepository;
class QTimer;

class PointCobroController : public QObject {
    Q_OBJECT
public:
    enum class Etapa { cargandoDispositivos, eligiendoDispositivo, activandoModo, esperandoPago, aprobado, error };

    static constexpr const char* kManual = "manual";
    static constexpr const char* kErrorGeneral = "Ocurrió un error.";
    static constexpr const char* kErrorDispositivos = "No pudimos consultar tus terminales Point.";
    static constexpr const char* kSinTerminales = "No encontramos ninguna terminal Point en tu cuenta de Mercado Pago.";
    static constexpr const char* kActivarModo = "Tu Point todavía no puede recibir cobros desde la app. Hay que "
                                                "activarle el modo integrado y después reiniciarlo.";
    static constexpr const char* kModoActivado = "Listo. Reiniciá el Point y volvé a tocar Cobrar.";
    static constexpr const char* kErrorActivar
        = "No pudimos activar el modo integrado. Lo puede hacer el administrador del negocio.";
    static constexpr const char* kErrorIniciar = "No pudimos iniciar el cobro en el Point.";
    static constexpr const char* kPagoFallido = "El pago no se pudo completar en el Point.";
    static constexpr const char* kPuedeSeguirAbierto
        = "El cobro puede seguir abierto: cancelalo en el Point antes de cerrar. Si la tarjeta ya se cobró, no "
          "vuelvas a cobrar y tocá \"Registrar sin Point\".";

    struct Tiempos {
        std::chrono::milliseconds tick{2000};
        // The tick at which an unanswered intent is cancelled and verified.
        int limite = 45;
        // How long "¡Pago aprobado!" shows before the dialog closes.
        std::chrono::milliseconds cierreAprobado{600};
    };

    PointCobroController(MercadoPagoRepository& repo, qint64 monto, Tiempos tiempos, QObject* parent = nullptr);
    PointCobroController(MercadoPagoRepository& repo, qint64 monto, QObject* parent = nullptr);

    qint64 monto() const { return monto_; }
    Etapa etapa() const { return etapa_; }
    // The error stage's message.
    const QString& mensaje() const { return mensaje_; }
    // The integrated terminals offered by eligiendoDispositivo.
    const QList<PointDeviceModel>& dispositivos() const { return dispositivos_; }
    // The terminals activandoModo will switch to integrated mode.
    const QList<PointDeviceModel>& noIntegrados() const { return noIntegrados_; }
    bool activando() const { return activando_; }
    bool cancelando() const { return cancelando_; }
    const std::optional<QString>& pagoId() const { return pagoId_; }
    // Ticks so far and status requests sent while polling.
    int ticks() const { return ticks_; }
    int consultas() const { return consultas_; }
    bool sondeando() const;
    // "Cancelar" can be pressed: waiting, the payment id known, no cancellation running.
    bool puedeCancelar() const;
    bool terminadoYa() const { return terminado_; }

    // Loads the terminals and goes on from there.
    void iniciar();
    // Starts the charge on the chosen terminal (eligiendoDispositivo).
    void elegir(const QString& terminalId);
    // Switches every non-integrated terminal to integrated mode (activandoModo).
    void activar();
    // "Cancelar" while waiting: cancel and verify.
    void cancelar();
    // "Cerrar": ends with nothing.
    void cerrar();
    // "Registrar sin Point": ends with "manual".
    void registrarSinPoint();
    // Esc or the window's close button (see above).
    void descartar();
    // Stops the timer for good (the dialog is closing).
    void detener();

Q_SIGNALS:
    void changed();
    // The charge ended: the payment id, "manual", or nothing. Emitted once.
    void terminado(std::optional<QString> resultado);

private:
    QCoro::Task<> cargarDispositivos();
    QCoro::Task<> iniciarCobro(QString terminalId);
    QCoro::Task<> activarModo();
    QCoro::Task<> consultar(QString pagoId);
    QCoro::Task<> cancelarYVerificar();
    void alTick();
    void cerrarAprobado();
    void mostrarError(const QString& texto);
    void setEtapa(Etapa etapa);
    void terminar(std::optional<QString> resultado);

    MercadoPagoRepository& repo_;
    qint64 monto_;
    Tiempos tiempos_;
    QTimer* timer_;
    Etapa etapa_ = Etapa::cargandoDispositivos;
    QString mensaje_;
    QList<PointDeviceModel> dispositivos_;
    QList<PointDeviceModel> noIntegrados_;
    QString terminalId_;
    std::optional<QString> pagoId_;
    int ticks_ = 0;
    int consultas_ = 0;
    bool consultando_ = false;
    bool cancelando_ = false;
    bool activando_ = false;
    bool iniciado_ = false;
    bool terminado_ = false;
};
