/*
 * Implements the application's sign-in state. The first read of estado() starts restaurar; login,
 * selectTenant and the Google path set loading and then a user or an error. verificarSesion checks
 * again a user restored without network, either when the server answers or when the recheck timer
 * fires. Each setEstado bumps generation_, and work that started earlier drops its answer if the
 * counter moved meanwhile. A login that needs a business choice keeps its credentials or ticket in
 * PendingTenantSelectionNotifier until selectTenant.
 */
#include "controllers/auth_controller.h"

#include "controllers/datos_del_negocio.h"
#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/network/estado_servidor.h"
#include "core/network/validation_errors.h"
#include "core/offline/negocios_locales.h"
#include "core/state/app_scope.h"
#include "providers/auth_providers.h"
#include "services/auth_repository.h"

#include <QPointer>
#include <QTimer>
#include <QCoroTimer>

AuthController::AuthController(AuthRepository& repository, PendingTenantSelectionNotifier& pending,
                               EstadoServidor* servidor)
    : repository_(repository), pending_(pending)
{
    reverificar_.setSingleShot(true);
    // The default recheck delay after a reply with another status; setVerificarCadaMs changes it.
    reverificar_.setInterval(30000);
    // Its interval is set each time restaurar starts it.
    reintento_.setSingleShot(true);
    connect(&reverificar_, &QTimer::timeout, this, [this] { verificarSesion(); });
    if (servidor)
        connect(servidor, &EstadoServidor::volvio, this, [this] {
            // Only a user restored without connection is checked again when the server answers.
            if (sinConexion_) verificarSesion();
        });
}

AuthController::AuthController(AppScope& scope)
    : AuthController(scope.get<AuthRepository>(), scope.get<PendingTenantSelectionNotifier>(),
                     &scope.get<ApiClient>().estadoServidor())
{
    // The scope pointer is captured, and the connection ends with this controller through the
    // context object.
    AppScope* s = &scope;
    connect(&scope.get<NegociosLocales>(), &NegociosLocales::negocioCambiado, this,
            [s] { olvidarDatosDelNegocioAnterior(*s); });
}

std::optional<QString> AuthController::tomarAviso()
{
    // Reading the notice also clears it, so the login screen shows it once.
    return std::exchange(aviso_, std::nullopt);
}

const EstadoSesion& AuthController::estado()
{
    if (!restoreStarted_) {
        restoreStarted_ = true;
        // Started without being awaited; later reads return whatever state it has reached.
        restaurar();
    }
    return estado_;
}

std::optional<UserModel> AuthController::usuario() const
{
    if (!estado_.hasData()) return std::nullopt;
    return estado_.value();
}

void AuthController::setEstado(EstadoSesion estado)
{
    // Every state change bumps the generation, which is how restore and check answers that arrive
    // late are told apart.
    ++generation_;
    estado_ = std::move(estado);
    Q_EMIT changed();
}

void AuthController::setError(const std::exception& e)
{
    // The last known user stays beside the error.
    std::optional<std::optional<UserModel>> previous;
    // Left empty when there is no data; the nested optional keeps "no known user" apart from "a
    // known absence of user".
    if (estado_.hasData()) previous = estado_.value();
    // Always called from a catch handler, so current_exception() is the exception being handled.
    setEstado(EstadoSesion::error(std::current_exception(), mensajeDeLogin(e), previous));
}

void AuthController::setUsuario(std::optional<UserModel> user, bool sinConexion)
{
    // The offline flag is kept only with a user; signing out or no user clears it.
    sinConexion_ = sinConexion && user.has_value();
    if (!sinConexion_) reverificar_.stop();
    setEstado(EstadoSesion::data(std::move(user)));
}

void AuthController::cancelarEnCurso()
{
    if (reintento_.isActive()) reintento_.start(0);
}

QCoro::Task<void> AuthController::restaurar()
{
    QPointer<AuthController> self(this);
    // Set directly without setEstado, so the generation does not move and the captured value stays
    // valid until something else changes the state.
    estado_ = EstadoSesion::loading();
    const quint64 started = generation_;
    // Two attempts: the first failure waits retryDelayMs_ (500 ms by default) and retries; the
    // second failure becomes the error state.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) {
            reintento_.start(retryDelayMs_);
            co_await reintento_;
            // A login or logout during the wait wins, and the restore stops.
            if (!self || generation_ != started) co_return;
        }
        try {
            SesionRestaurada sesion = co_await repository_.restaurarSesion();
            // A login that finished in the meantime wins.
            if (!self || generation_ != started) co_return;
            setUsuario(std::move(sesion.user), sesion.sinConexion);
            co_return;
        } catch (const std::exception& e) {
            if (!self || generation_ != started) co_return;
            if (attempt == 1) {
                setError(e);
                co_return;
            }
        }
    }
}

QCoro::Task<void> AuthController::login(QString email, QString password)
{
    QPointer<AuthController> self(this);
    setEstado(EstadoSesion::loading());
    // Marks the restore as started, so a later estado() read cannot start one that overwrites this
    // login.
    restoreStarted_ = true;
    try {
        LoginResult result = co_await repository_.login(email, password);
        if (!self) co_return;
        if (auto* in = std::get_if<LoggedIn>(&result)) {
            pending_.clear();
            setUsuario(in->user);
        } else {
            // A business must be chosen first: no user, and the credentials are kept for
            // selectTenant.
            setUsuario(std::nullopt);
            pending_.set(PendingTenantSelection(
                PendingPasswordSelection{email, password, std::get<NeedsTenantSelection>(result).tenants}));
        }
    } catch (const std::exception& e) {
        if (self) setError(e);
    }
}

QCoro::Task<void> AuthController::selectTenant(QString tenantId)
{
    // A copy, so clearing the notifier later does not affect this call.
    const std::optional<PendingTenantSelection> pending = pending_.value();
    if (!pending) co_return;
    QPointer<AuthController> self(this);
    setEstado(EstadoSesion::loading());
    try {
        LoginResult result;
        // Password logins repeat the login with the business; otherwise the Google ticket is used.
        if (const auto* p = std::get_if<PendingPasswordSelection>(&*pending))
            result = co_await repository_.login(p->email, p->password, tenantId);
        else
            result = co_await repository_.selectTenantForGoogle(
                std::get<PendingGoogleDesktopSelection>(*pending).ticket, tenantId);
        if (!self) co_return;
        if (auto* in = std::get_if<LoggedIn>(&result)) setUsuario(in->user);
        else setUsuario(std::nullopt);
        // Cleared only after a successful call.
        pending_.clear();
    } catch (const std::exception& e) {
        // The choice stays pending so another business can be tried.
        if (self) setError(e);
    }
}

QCoro::Task<void> AuthController::completeGoogleLoginDesktop(QString token)
{
    QPointer<AuthController> self(this);
    setEstado(EstadoSesion::loading());
    restoreStarted_ = true;
    try {
        UserModel user = co_await repository_.loginWithToken(token);
        if (!self) co_return;
        pending_.clear();
        setUsuario(std::move(user));
    } catch (const std::exception& e) {
        if (self) setError(e);
    }
}

void AuthController::pendingGoogleTenantSelectionDesktop(QString ticket, QList<TenantOption> tenants)
{
    // Only the pending choice is stored; the state does not change.
    pending_.set(PendingTenantSelection(PendingGoogleDesktopSelection{std::move(ticket), std::move(tenants)}));
}

QCoro::Task<void> AuthController::refrescarUsuario()
{
    QPointer<AuthController> self(this);
    try {
        UserModel user = co_await repository_.obtenerUsuarioActual();
        if (self) setUsuario(std::move(user));
    } catch (const std::exception&) {
        // The state is replaced only when the reload succeeds.
    }
}

QCoro::Task<void> AuthController::verificarSesion()
{
    // Only a user restored without connection is checked, and one check runs at a time.
    if (!sinConexion_ || verificando_) co_return;
    verificando_ = true;
    QPointer<AuthController> self(this);
    const quint64 started = generation_;
    bool otroEstado = false;
    try {
        std::optional<UserModel> user = co_await repository_.verificarSesion();
        if (!self) co_return;
        // Reset before the generation test, so a later check can still run.
        verificando_ = false;
        if (generation_ != started) co_return;  // a logout or login meanwhile
        // No user means the server refused the stored sign-in: the login screen gets the expiry
        // notice and any pending business choice is dropped.
        if (!user) {
            aviso_ = kSesionVencida;
            pending_.clear();
        }
        // Clears the offline flag either way.
        setUsuario(std::move(user));
        co_return;
    } catch (const ApiError& e) {
        // A reply with another status schedules a recheck; no reply waits for the server's return
        // signal.
        otroEstado = e.hasReply();
    } catch (const std::exception&) {
        otroEstado = true;
    }
    if (!self) co_return;
    verificando_ = false;
    // No reply: the next return of the server checks again.
    if (otroEstado && sinConexion_) reverificar_.start();
}

QCoro::Task<void> AuthController::logout()
{
    QPointer<AuthController> self(this);
    try {
        co_await repository_.logout();
    } catch (const std::exception&) {
        // A store that cannot delete the token must not keep the user signed in here.
    }
    if (!self) co_return;
    pending_.clear();
    // Runs even when the server call failed.
    setUsuario(std::nullopt);
}

QCoro::Task<void> AuthController::olvidarSesion()
{
    // The state first: a restore still running is overtaken and drops its answer.
    restoreStarted_ = true;
    // Cleared before the store is touched.
    pending_.clear();
    setUsuario(std::nullopt);
    try {
        co_await repository_.olvidarSesion();
    } catch (const std::exception&) {
        // The client holds no token any more; a store that cannot delete keeps it
        // until the next restore finds it rejected or a login replaces it.
    }
}

QCoro::Task<void> AuthController::aceptarContrato(QString version)
{
    QPointer<AuthController> self(this);
    // No try: a failure reaches the caller and setUsuario is skipped.
    UserModel user = co_await repository_.aceptarContrato(version);
    if (self) setUsuario(std::move(user));
}

QCoro::Task<void> AuthController::actualizarPerfil(QString name)
{
    QPointer<AuthController> self(this);
    UserModel user = co_await repository_.actualizarPerfil(name);
    if (self) setUsuario(std::move(user));
}
