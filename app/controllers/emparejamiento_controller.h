#pragma once
// Pairing the point of sale with a phone, without widgets: the state of the
// "Emparejar celular" dialog and its steps. The dialog owns one controller
// while it is open.
//
// iniciar() (on opening and after "Usar otro celular"):
//   1. the signed-in user's bearer token; none fails with "Sesión no válida.";
//   2. no stored session (id or token missing): crear one, store it, show the QR;
//   3. a stored session: parear with its token; accepted, the paired view with
//      the stored session; refused, forget it, crear a new one, store it, QR;
//   4. connect the realtime channel of the session with alEscanear;
//   5. any failure: error() is kPrefijoError + the error's text.
// A start that is no longer current when one of its steps finishes (the dialog
// was closed, or "Usar otro celular" started another) stops there: it stores
// nothing more, draws nothing and does not connect.
//
// Scanned codes are looked up one at a time, in arrival order; an own article
// goes to the cart (with the beep) and "✓ " + its description to the top of the
// log; an unknown code or another business's logs kNoEncontrado, a failed
// lookup kErrorAlBuscar. A code received while the dialog is open is finished
// even when the dialog closes (cart and beep, no log); codes arriving after
// cerrar() are dropped.
//
// The services are injected, so tests replace any of them:
//
//   auto servicios = EmparejamientoController::Servicios::desde(scope);
//   EmparejamientoController emparejamiento(std::move(servicios));
//   co_await emparejamiento.iniciar();
//   …
//   emparejamiento.cerrar();   // disconnects; the stored session stays

#include "models/articulo_model.h"
#include "models/producto_lookup_result.h"
#include "models/sesion_pos_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class AppScope;

class EmparejamientoController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPrefijoError = "No pudimos iniciar el emparejamiento: ";
    static constexpr const char* kSesionNoValida = "Sesión no válida.";
    static constexpr const char* kPrefijoQr = "dorvik-pos:";
    static constexpr const char* kNoEncontrado = " — no encontrado, cargalo primero";
    static constexpr const char* kErrorAlBuscar = " — error al buscar";

    using ManejadorCodigo = std::function<void(const QString& codigo)>;

    struct Servicios {
        // The signed-in user's bearer token, or none.
        std::function<QCoro::Task<std::optional<QString>>()> leerToken;
        // The stored pairing session, or none when its id or token is missing.
        std::function<QCoro::Task<std::optional<SesionPosModel>>()> sesionGuardada;
        std::function<QCoro::Task<void>(SesionPosModel)> guardarSesion;
        std::function<QCoro::Task<void>()> borrarSesion;
        // The server's pairing sessions.
        std::function<QCoro::Task<SesionPosModel>()> crear;
        std::function<QCoro::Task<QString>(QString pairingToken)> parear;
        // The realtime channel of a session.
        std::function<void(ManejadorCodigo alEscanear, QString sesionId, QString token)> conectar;
        std::function<void()> desconectar;
        // The article lookup by barcode and the cart.
        std::function<QCoro::Task<std::optional<ProductoLookupResult>>(QString codigo)> buscarPorCodigo;
        std::function<void(const ArticuloModel&)> agregarAlCarrito;

        // Secure storage, the pairing repository, the realtime client, the
        // article repository and the cart of the application.
        static Servicios desde(AppScope& scope);
    };

    explicit EmparejamientoController(Servicios servicios, QObject* parent = nullptr);
    ~EmparejamientoController() override;

    // The pairing token shown or used; none while starting or after an error.
    const std::optional<QString>& token() const { return token_; }
    // An earlier session was reused (no QR needed).
    bool emparejado() const { return emparejado_; }
    const std::optional<QString>& error() const { return error_; }
    // Newest first.
    const QStringList& log() const { return log_; }
    bool abierto() const { return abierto_; }
    // The text of the QR code: kPrefijoQr + token; empty without a token.
    QString contenidoQr() const;

    // The steps above; the returned task ends when this start is over.
    QCoro::Task<> iniciar();
    // Forgets the stored session, disconnects, clears the token, the paired
    // flag, the log and the error, and starts again: always a new session.
    QCoro::Task<> usarOtroCelular();
    // The dialog closed: disconnects; later codes are dropped. The stored session stays.
    void cerrar();

    // A code from the realtime channel (public for tests).
    void alEscanear(const QString& codigo);

Q_SIGNALS:
    void changed();

private:
    struct Cola;
    static QCoro::Task<> correrInicio(QPointer<EmparejamientoController> self, std::shared_ptr<Servicios> servicios,
                                      quint64 turno);
    static QCoro::Task<> procesar(std::shared_ptr<Cola> cola, QPointer<EmparejamientoController> self);
    bool vigente(quint64 turno) const { return abierto_ && turno == turno_; }
    void registrar(const QString& linea);
    void mostrarError(const QString& texto);

    std::shared_ptr<Servicios> servicios_;
    std::shared_ptr<Cola> cola_;
    std::optional<QString> token_;
    bool emparejado_ = false;
    std::optional<QString> error_;
    QStringList log_;
    bool abierto_ = true;
    bool conectado_ = false;
    quint64 turno_ = 0;  // bumped by every start and by cerrar
};
