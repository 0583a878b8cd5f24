#pragma once
// The signed-in state of the whole application: loading, a user or none, or
// an error (kept beside the last known user). The stored sign-in is restored
// the first time the state is read.

#include "core/state/async_value.h"
#include "core/state/trabajo_en_curso.h"
#include "models/tenant_option.h"
#include "models/user_model.h"

#include <QObject>
#include <QTimer>
#include <QCoroTask>

#include <optional>

class AppScope;
class AuthRepository;
class EstadoServidor;
class PendingTenantSelectionNotifier;

using EstadoSesion = AsyncValue<std::optional<UserModel>>;

class AuthController : public QObject, public TrabajoEnCurso {
    Q_OBJECT
public:
    // With servidor, a start without network checks the stored sign-in as
    // soon as the server answers again.
    AuthController(AuthRepository& repository, PendingTenantSelectionNotifier& pending,
                   EstadoServidor* servidor = nullptr);
    explicit AuthController(AppScope& scope);

    // The state; the first read starts restoring the stored sign-in.
    const EstadoSesion& estado();
    // The user now signed in, or the last known one kept beside an error.
    std::optional<UserModel> usuario() const;
    bool cargando() const { return estado_.isLoading(); }
    // The user is the last known profile: the server gave no reply at start.
    // Cleared by the check once the server answers, by a login or a logout.
    bool sinConexion() const { return sinConexion_; }
    bool verificando() const { return verificando_; }
    // The message for the login screen after the check found the session
    // expired (once: reading it clears it).
    std::optional<QString> tomarAviso();
    static inline const QString kSesionVencida = QStringLiteral(
        "Tu sesión venció. Las ventas y operaciones pendientes quedaron guardadas: se envían cuando vuelvas a "
        "iniciar sesión.");

    QCoro::Task<void> login(QString email, QString password);
    QCoro::Task<void> selectTenant(QString tenantId);
    QCoro::Task<void> completeGoogleLoginDesktop(QString token);
    void pendingGoogleTenantSelectionDesktop(QString ticket, QList<TenantOption> tenants);
    // Reloads the user from "/me"; the state changes only when that succeeds.
    QCoro::Task<void> refrescarUsuario();
    // Never fails: without network the sign-in is still forgotten locally.
    QCoro::Task<void> logout();
    // Signs out on this machine only, at once (no server call): the check-in
    // kiosk leaves its mode this way, so a user token that survived its
    // activation never signs anybody in at the kiosk. Never fails.
    QCoro::Task<void> olvidarSesion();
    // A failure reaches the caller and leaves the state unchanged.
    QCoro::Task<void> aceptarContrato(QString version);
    QCoro::Task<void> actualizarPerfil(QString name);

    // The delay before the one retry of a failed restore.
    void setRetryDelayMs(int ms) { retryDelayMs_ = ms; }
    // After a start without network: the stored sign-in checked with the
    // server ("/me"). Valid: the user is refreshed and a sync run starts;
    // 401: back to no user with kSesionVencida, the queue kept; no reply or
    // another status: still without connection (another status is checked
    // again after verificarCadaMs). Runs by itself when the server answers again.
    QCoro::Task<void> verificarSesion();
    void setVerificarCadaMs(int ms) { reverificar_.setInterval(ms); }

    // A restore waiting to retry; when the application ends, it retries at
    // once (and its call is refused), so it does not stay suspended.
    bool hayEnCurso() const override { return reintento_.isActive(); }
    void cancelarEnCurso() override;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> restaurar();
    void setEstado(EstadoSesion estado);
    void setError(const std::exception& e);
    void setUsuario(std::optional<UserModel> user, bool sinConexion = false);

    AuthRepository& repository_;
    PendingTenantSelectionNotifier& pending_;
    EstadoSesion estado_ = EstadoSesion::loading();
    bool restoreStarted_ = false;
    int retryDelayMs_ = 500;
    quint64 generation_ = 0;
    bool sinConexion_ = false;
    bool verificando_ = false;
    std::optional<QString> aviso_;
    QTimer reverificar_;
    QTimer reintento_;  // the wait before the restore's retry
};
