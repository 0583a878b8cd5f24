#pragma once
// The sale of a membership ("Asignar servicio a …"), without widgets: the
// chosen service, the payment method, whether Mercado Pago is connected, the
// saving flag, the operation id and the held card charge. The screen owns one;
// closing the screen ends the sale, and a new screen starts a new one.
//
// cobrar():
//   1. without a service, nothing;
//   2. cash asks the cash dialog; unless it answers yes, nothing is sent;
//   3. a card with Mercado Pago connected and no charge held yet goes to the
//      terminal (dialogos.cobrarEnTerminal): its order reference or "manual"
//      is held as the card charge; abandoned, nothing is sent;
//   4. saving; the operation id is made on the first attempt;
//   5. the device id from the secure store, then the sale ("mp_order_id" =
//      the held charge unless it is "manual");
//   6. success reloads the member's memberships and history, the sales list
//      and figures and the cash register;
//   7. a failure keeps everything (same id, same charge) for a retry.
// Once a charge is held or a request got no reply, the service and the
// payment method no longer change: a retry sends the same sale, so the
// server's answer (the membership already made) and the money in hand match
// what the screen shows, and a card is never charged twice.

#include "models/membresia_model.h"
#include "models/servicio_model.h"

#include <QObject>
#include <QString>
#include <QCoroTask>

#include <functional>
#include <optional>

class AppScope;

class AsignarServicioController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSinConexion
        = "Asignar un servicio necesita conexión. Revisá tu internet y probá de nuevo.";
    static constexpr const char* kCobradoSinGuardar
        = "Ya se cobró, pero no se pudo guardar. Revisá la conexión y tocá de nuevo: no se vuelve a cobrar.";
    static constexpr const char* kErrorAsignar = "No pudimos asignar el servicio. Probá de nuevo.";

    struct Socio {
        QString id;
        QString nombre;
        qint64 porcentajeDescuento = 0;
    };
    struct Dialogos {
        // The cash dialog with the total: true to go on.
        std::function<QCoro::Task<bool>(qint64 total)> pedirEfectivo;
        // The terminal charge with the total: the order reference, "manual",
        // or none when abandoned.
        std::function<QCoro::Task<std::optional<QString>>(qint64 total)> cobrarEnTerminal;
    };
    struct Resultado {
        enum class Tipo { Nada, Asignado, Fallo };
        Tipo tipo = Tipo::Nada;
        // The snack-bar text: the success line or the failure message.
        QString mensaje;
    };

    AsignarServicioController(AppScope& scope, Socio socio, Dialogos dialogos, QObject* parent = nullptr);

    // Asks whether Mercado Pago is connected (a failure counts as not).
    QCoro::Task<> iniciar();

    const Socio& socio() const { return socio_; }
    const std::optional<ServicioModel>& servicio() const { return servicio_; }
    // Ignored once the choice is frozen.
    void setServicio(std::optional<ServicioModel> servicio);
    const QString& formaPago() const { return formaPago_; }
    void setFormaPago(const QString& key);
    bool mercadoPagoConectado() const { return mpConectado_; }

    // The member's price of the chosen service; 0 without one.
    qint64 total() const;
    bool guardando() const { return guardando_; }
    bool puedeCobrar() const { return servicio_.has_value() && !guardando_; }
    // A card charge is held or a request got no reply.
    bool eleccionCongelada() const { return cargo_.has_value() || sinRespuesta_; }
    const std::optional<QString>& operacionId() const { return operacionId_; }
    const std::optional<QString>& cargoRetenido() const { return cargo_; }

    // The steps above; does nothing while saving.
    QCoro::Task<Resultado> cobrar();

Q_SIGNALS:
    // Anything above changed.
    void changed();

private:
    void setGuardando(bool on);

    AppScope& scope_;
    Socio socio_;
    Dialogos dialogos_;
    std::optional<ServicioModel> servicio_;
    QString formaPago_;
    bool mpConectado_ = false;
    bool guardando_ = false;
    bool enCurso_ = false;  // from the press to the end, dialogs included
    bool sinRespuesta_ = false;
    std::optional<QString> operacionId_;
    std::optional<QString> cargo_;
};
