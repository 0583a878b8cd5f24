#pragma once
// The signed-in state of the whole application: loading, a user or none, or
// an error (kept beside the last known user). The stored sign-in is restored
// the first time the state is read.

#include "core/state/async_value.h"
#include "models/tenant_option.h"
#include "models/user_model.h"

#include <QObject>
#include <QCoroTask>

#include <optional>

class AppScope;
class AuthRepository;
class PendingTenantSelectionNotifier;

using EstadoSesion = AsyncValue<std::optional<UserModel>>;

class AuthController : public QObject {
    Q_OBJECT
public:
    AuthController(AuthRepository& repository, PendingTenantSelectionNotifier& pending);
    explicit AuthController(AppScope& scope);

    // The state; the first read starts restoring the stored sign-in.
    const EstadoSesion& estado();
    // The user now signed in, or the last known one kept beside an error.
    std::optional<UserModel> usuario() const;
    bool cargando() const { return estado_.isLoading(); }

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

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> restaurar();
    void setEstado(EstadoSesion estado);
    void setError(const std::exception& e);
    void setUsuario(std::optional<UserModel> user);

    AuthRepository& repository_;
    PendingTenantSelectionNotifier& pending_;
    EstadoSesion estado_ = EstadoSesion::loading();
    bool restoreStarted_ = false;
    int retryDelayMs_ = 500;
    quint64 generation_ = 0;
};
