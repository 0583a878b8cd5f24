#pragma once
// Sign-in replies turned into models; the bearer token stored and set on the
// API client.

#include "models/login_result.h"
#include "models/user_model.h"

#include <QJsonValue>
#include <QCoroTask>

#include <optional>

class ApiClient;
class AppScope;
class AuthApiService;
class SecureStorageService;

class AuthRepository {
public:
    AuthRepository(AuthApiService& api, ApiClient& client, SecureStorageService& storage);
    explicit AuthRepository(AppScope& scope);

    QCoro::Task<LoginResult> login(QString email, QString password, std::optional<QString> tenantId = std::nullopt);
    QCoro::Task<LoginResult> selectTenantForGoogle(QString ticket, QString tenantId);
    // Stores the token, sets it on the client, then reads "/me".
    QCoro::Task<UserModel> loginWithToken(QString token);
    // Restores the stored sign-in: none without a token or when the server
    // fails; a 401 also deletes the token. Other failures are thrown.
    QCoro::Task<std::optional<UserModel>> tryAutoLogin();
    QCoro::Task<UserModel> obtenerUsuarioActual();
    // "/logout" (its failure ignored), then the token is forgotten locally.
    QCoro::Task<void> logout();
    // Forgets the sign-in on this machine only (client and store), without the
    // server's logout. Store failures reach the caller after the client is cleared.
    QCoro::Task<void> olvidarSesion();
    QCoro::Task<void> guardarSesion(QString token);
    QCoro::Task<UserModel> aceptarContrato(QString version);
    QCoro::Task<UserModel> actualizarPerfil(QString name);

private:
    QCoro::Task<LoginResult> resultFrom(QJsonValue reply);

    AuthApiService& api_;
    ApiClient& client_;
    SecureStorageService& storage_;
};
