#pragma once
// The one place that keeps secrets and identities across restarts: the
// sign-in token, the kiosk token, this installation's device id and name, and
// the pairing with a phone. A thin, stateless wrapper over the platform's
// secure store: every read goes to the store. Failures of the store reach the
// caller as SecureStoreError.

#include "core/platform/platform.h"

#include <QString>
#include <QCoroTask>

#include <optional>

class AppScope;

namespace claves {
inline const QString kAuthToken = QStringLiteral("auth_token");
inline const QString kTabletToken = QStringLiteral("tablet_token");
inline const QString kDeviceId = QStringLiteral("device_id");
inline const QString kDeviceNombre = QStringLiteral("device_nombre");
inline const QString kSesionPosId = QStringLiteral("sesion_pos_id");
inline const QString kSesionPosPairingToken = QStringLiteral("sesion_pos_pairing_token");
}  // namespace claves

class SecureStorageService {
public:
    SecureStorageService(SecureStore& store, MachineIdentity* machine);
    explicit SecureStorageService(AppScope& scope);

    QCoro::Task<std::optional<QString>> getToken();
    QCoro::Task<void> saveToken(QString token);
    QCoro::Task<void> deleteToken();

    QCoro::Task<std::optional<QString>> getTabletToken();
    QCoro::Task<void> saveTabletToken(QString token);
    QCoro::Task<void> deleteTabletToken();

    QCoro::Task<std::optional<QString>> getDeviceNombre();
    QCoro::Task<void> saveDeviceNombre(QString nombre);

    QCoro::Task<std::optional<QString>> getPairingSessionId();
    QCoro::Task<std::optional<QString>> getPairingSessionToken();
    QCoro::Task<void> savePairingSession(QString id, QString token);
    QCoro::Task<void> deletePairingSession();

    // The device id, created and stored on first use: the version-5 UUID of the
    // machine identifier in the URL namespace, or a random version-4 UUID when
    // the machine has none.
    QCoro::Task<QString> getOrCreateDeviceId();

    // The machine-derived id, or none when the identifier is missing, empty or unreadable.
    std::optional<QString> idEstableDelSistema();

private:
    SecureStore& store_;
    MachineIdentity* machine_;
};

// The version-5 (SHA-1) UUID of name in the URL namespace, lower-case, 36 characters.
QString uuidV5Url(const QString& name);
// A random version-4 UUID, lower-case, 36 characters.
QString uuidV4();
