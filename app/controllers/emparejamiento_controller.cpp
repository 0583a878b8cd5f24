/*
 * Pairs the point of sale with a phone and turns the codes the phone scans into cart lines. The
 * Servicios bundle is either built from the scope or injected, and it is shared by the controller
 * and by a Cola that survives the controller. iniciar bumps turno_ and hands the work to the
 * static correrInicio, which re-checks vigente after every await. usarOtroCelular disconnects and
 * deletes the stored session before starting again, and cerrar bumps the turn and disconnects.
 * Codes enter through alEscanear and are looked up one at a time by procesar.
 */
#include "controllers/emparejamiento_controller.h"

#include "core/network/api_error.h"
#include "core/network/validation_errors.h"
#include "core/realtime/reverb_client.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "core/tareas/lanzar.h"
#include "providers/cart_provider.h"
#include "services/articulos_repository.h"
#include "services/sesiones_pos_repository.h"

// The codes waiting for their lookup. It outlives the controller, so a code
// received while the dialog was open is finished after the dialog is gone.
struct EmparejamientoController::Cola {
    // Held here as well as in the controller, so procesar can still look up codes and add to the
    // cart after the controller is destroyed.
    std::shared_ptr<Servicios> servicios;
    std::deque<QString> pendientes;
    // True while a procesar loop runs. alEscanear starts a new loop only when this is false, which
    // keeps lookups one at a time and in arrival order.
    bool procesando = false;
};

EmparejamientoController::Servicios EmparejamientoController::Servicios::desde(AppScope& scope)
{
    SecureStorageService* storage = &scope.get<SecureStorageService>();
    SesionesPosRepository* sesiones = &sesionesPosRepositoryProvider(scope);
    ArticulosRepository* articulos = &scope.get<ArticulosRepository>();
    CartNotifier* cart = &cartProvider(scope);
    // The dialog may outlive the scope's objects while the application shuts down.
    QPointer<ReverbClient> realtime(&scope.get<ReverbClient>());

    Servicios s;
    s.leerToken = [storage] { return storage->getToken(); };
    s.sesionGuardada = [storage]() -> QCoro::Task<std::optional<SesionPosModel>> {
        SecureStorageService* st = storage;  // the closure may be gone after the first await
        const std::optional<QString> id = co_await st->getPairingSessionId();
        const std::optional<QString> token = co_await st->getPairingSessionToken();
        // An empty value counts as missing. For example, a stored id with an empty token yields
        // nullopt, and correrInicio then creates a new session.
        if (!id || id->isEmpty() || !token || token->isEmpty()) co_return std::nullopt;
        co_return SesionPosModel{*id, *token};
    };
    s.guardarSesion
        = [storage](SesionPosModel sesion) { return storage->savePairingSession(sesion.id, sesion.pairingToken); };
    s.borrarSesion = [storage] { return storage->deletePairingSession(); };
    s.crear = [sesiones] { return sesiones->crear(); };
    s.parear = [sesiones](QString token) { return sesiones->parear(std::move(token)); };
    // Both closures check the QPointer first, so they do nothing once the realtime client is
    // destroyed.
    s.conectar = [realtime](ManejadorCodigo alEscanear, QString sesionId, QString token) {
        if (realtime) realtime->conectarASesion(std::move(alEscanear), std::move(sesionId), std::move(token));
    };
    s.desconectar = [realtime] {
        if (realtime) realtime->desconectar();
    };
    s.buscarPorCodigo = [articulos](QString codigo) { return articulos->buscarPorCodigo(std::move(codigo)); };
    s.agregarAlCarrito = [cart](const ArticuloModel& articulo) { cart->agregar(articulo); };
    return s;
}

EmparejamientoController::EmparejamientoController(Servicios servicios, QObject* parent)
    : QObject(parent), servicios_(std::make_shared<Servicios>(std::move(servicios))), cola_(std::make_shared<Cola>())
{
    // The queue gets the same services object, not a copy, so tests that inject services see the
    // lookups go through them.
    cola_->servicios = servicios_;
}

EmparejamientoController::~EmparejamientoController()
{
    // cerrar returns early when already closed, so destroying a controller that was closed
    // explicitly does not disconnect twice.
    cerrar();
}

QString EmparejamientoController::contenidoQr() const
{
    // For a token "abc" this gives "dorvik-pos:abc". Without a token the result is empty and no QR
    // is drawn.
    return token_ ? QString::fromLatin1(kPrefijoQr) + *token_ : QString();
}

QCoro::Task<> EmparejamientoController::iniciar()
{
    // The bump makes any earlier start non-current. The state is cleared and changed() emitted
    // before any await, so the dialog shows the starting state at once.
    const quint64 turno = ++turno_;
    token_.reset();
    emparejado_ = false;
    error_.reset();
    Q_EMIT changed();
    // A named task before the co_await: the coroutine rule (docs/architecture.md).
    QCoro::Task<> inicio = correrInicio(QPointer<EmparejamientoController>(this), servicios_, turno);
    co_await std::move(inicio);
}

QCoro::Task<> EmparejamientoController::correrInicio(QPointer<EmparejamientoController> self,
                                                     std::shared_ptr<Servicios> s, quint64 turno)
{
    // After every await: the dialog may have closed, or another start begun.
    auto sigue = [&self, turno] { return self && self->vigente(turno); };
    try {
        const std::optional<QString> bearer = co_await s->leerToken();
        if (!sigue()) co_return;
        // Thrown inside the try, so it lands in the outer catch and shows as kPrefijoError
        // followed by "Sesión no válida.".
        if (!bearer || bearer->isEmpty()) throw AppError(QString::fromUtf8(kSesionNoValida));

        const std::optional<SesionPosModel> guardada = co_await s->sesionGuardada();
        if (!sigue()) co_return;

        std::optional<SesionPosModel> sesion;
        if (guardada) {
            // A refusal of the server means the stored session is over; without
            // a reply nothing is known of it, so it is kept for the next opening.
            std::exception_ptr falla;
            try {
                // A named task before the co_await: the coroutine rule (docs/architecture.md).
                QCoro::Task<QString> pareo = s->parear(guardada->pairingToken);
                (void)co_await std::move(pareo);
                sesion = guardada;
            } catch (const std::exception& e) {
                // With no reply from the server, the exception goes to the outer catch: an error
                // is shown and the stored session is left untouched.
                if (esSinRespuesta(e)) throw;
                falla = std::current_exception();
            }
            if (!sigue()) co_return;
            // falla is set only when the server answered with a refusal. After the delete, sesion
            // is still empty, so the code below creates a new session.
            if (falla) {
                co_await s->borrarSesion();
                if (!sigue()) co_return;
            }
        }
        // Taken before crear, so only a reused session counts as paired. A newly created one shows
        // the QR.
        const bool emparejado = sesion.has_value();
        if (!sesion) {
            sesion = co_await s->crear();
            if (!sigue()) co_return;
            QCoro::Task<void> guardado = s->guardarSesion(*sesion);
            co_await std::move(guardado);
            if (!sigue()) co_return;
        }

        // The view is updated and changed() emitted before the channel is connected.
        self->token_ = sesion->pairingToken;
        self->emparejado_ = emparejado;
        self->error_.reset();
        Q_EMIT self->changed();
        self->conectado_ = true;
        QPointer<EmparejamientoController> receptor = self;
        s->conectar(
            [receptor](const QString& codigo) {
                if (receptor) receptor->alEscanear(codigo);
            },
            sesion->id, *bearer);
    } catch (const std::exception& e) {
        // A failure in a start that is no longer current is dropped. For the current start,
        // mostrarError also clears the token and the paired flag.
        if (sigue()) self->mostrarError(QString::fromUtf8(kPrefijoError) + textoDeError(e));
    }
}

QCoro::Task<> EmparejamientoController::usarOtroCelular()
{
    // Supersedes a start still running: it will neither draw nor connect.
    const quint64 turno = ++turno_;
    // The channel is dropped first, so no scan of the old session reaches alEscanear while the
    // deletion is awaited.
    servicios_->desconectar();
    conectado_ = false;
    token_.reset();
    emparejado_ = false;
    log_.clear();
    error_.reset();
    Q_EMIT changed();

    QPointer<EmparejamientoController> self(this);
    std::shared_ptr<Servicios> s = servicios_;
    std::optional<QString> error;
    try {
        co_await s->borrarSesion();
    } catch (const std::exception& e) {
        // A failed deletion shows the error and does not restart, because iniciar would only reuse
        // the session that is still stored.
        error = QString::fromUtf8(kPrefijoError) + textoDeError(e);
    }
    if (!self || !self->vigente(turno)) co_return;
    if (error) {
        self->mostrarError(*error);
        co_return;
    }
    // iniciar bumps the turn again. With the stored session gone, it creates a new session and
    // shows its QR.
    co_await self->iniciar();
}

void EmparejamientoController::cerrar()
{
    // Makes cerrar run only once. The turn bump stops any start in progress at its next check.
    if (!abierto_) return;
    abierto_ = false;
    ++turno_;
    conectado_ = false;
    servicios_->desconectar();
}

void EmparejamientoController::alEscanear(const QString& codigo)
{
    if (!abierto_) return;
    cola_->pendientes.push_back(codigo);
    // A loop is already running; its while condition will pick up this code once the current
    // lookup ends.
    if (cola_->procesando) return;
    cola_->procesando = true;
    // procesar receives its own shared_ptr to the queue, so the queue stays alive for the whole
    // loop even if the controller goes away.
    lanzar(nullptr, procesar(cola_, QPointer<EmparejamientoController>(this)));
}

QCoro::Task<> EmparejamientoController::procesar(std::shared_ptr<Cola> cola, QPointer<EmparejamientoController> self)
{
    // The queue is checked again after every await, so codes pushed during a lookup are handled by
    // the same loop.
    while (!cola->pendientes.empty()) {
        const QString codigo = cola->pendientes.front();
        cola->pendientes.pop_front();
        QString linea;
        try {
            QCoro::Task<std::optional<ProductoLookupResult>> busqueda = cola->servicios->buscarPorCodigo(codigo);
            const std::optional<ProductoLookupResult> r = co_await std::move(busqueda);
            // Only an own article goes to the cart. An unknown code "779" or another business's
            // article logs "✗ 779 — no encontrado, cargalo primero".
            if (r && r->esArticuloPropio()) {
                cola->servicios->agregarAlCarrito(*r->articulo);
                linea = QStringLiteral("✓ ") + r->articulo->descripcion;
            } else {
                linea = QStringLiteral("✗ ") + codigo + QString::fromUtf8(kNoEncontrado);
            }
        } catch (const std::exception&) {
            linea = QStringLiteral("✗ ") + codigo + QString::fromUtf8(kErrorAlBuscar);
        }
        // The dialog shows the line only while it is open.
        if (self && self->abierto_) self->registrar(linea);
    }
    // Cleared only once the queue is empty, so the next alEscanear starts a new loop.
    cola->procesando = false;
}

void EmparejamientoController::registrar(const QString& linea)
{
    // Prepended so the newest line comes first.
    log_.prepend(linea);
    Q_EMIT changed();
}

void EmparejamientoController::mostrarError(const QString& texto)
{
    // Clearing the token empties contenidoQr, so no QR is shown next to the error.
    token_.reset();
    emparejado_ = false;
    error_ = texto;
    Q_EMIT changed();
}
