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
class NegociosLocales;
class PerfilLocal;
class SecureStorageService;

// What restoring the stored sign-in found.
struct SesionRestaurada {
    std::optional<UserModel> user;
    // The server gave no reply: user is the profile it last sent for this
    // token, kept on this machine.
    bool sinConexion = false;
};

class AuthRepository {
public:
    // With negocios, every sign-in moves the local database to the file of
    // the user's business before the token is set on the client.
    // With perfil, the profile of every sign-in is kept for a start without
    // network.
    AuthRepository(AuthApiService& api, ApiClient& client, SecureStorageService& storage,
                   NegociosLocales* negocios = nullptr, PerfilLocal* perfil = nullptr);
    explicit AuthRepository(AppScope& scope);

    QCoro::Task<LoginResult> login(QString email, QString password, std::optional<QString> tenantId = std::nullopt);
    QCoro::Task<LoginResult> selectTenantForGoogle(QString ticket, QString tenantId);
    // Reads "/me" with this token, then stores it and sets it on the client.
    QCoro::Task<UserModel> loginWithToken(QString token);
    // Restores the stored sign-in: none without a token or when the server
    // fails; a 401 also deletes the token. Other failures are thrown.
    QCoro::Task<std::optional<UserModel>> tryAutoLogin();
    // The same, except that without any reply the profile kept for this
    // token (a user signed in here before) is the user, marked sinConexion;
    // the token stays set on the client. A 401 also removes the profile.
    QCoro::Task<SesionRestaurada> restaurarSesion();
    // After a start without network, once the server answers: the user
    // again from "/me" (its profile kept, a sync run asked for), or none
    // when the server answers 401 (token and profile removed, the queue
    // untouched). Any other failure is thrown.
    QCoro::Task<std::optional<UserModel>> verificarSesion();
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
    // The local data of the business of this user record (as the server
    // sent it: "tenant" → "id", or its name when there is no id).
    QCoro::Task<void> usarDatosDe(QJsonObject usuario);
    // Keeps the profile for a start without network; a failure only costs that.
    QCoro::Task<void> guardarPerfil(QJsonObject usuario, std::optional<QString> token);
    QCoro::Task<void> olvidarTokenYPerfil();

    AuthApiService& api_;
    ApiClient& client_;
    SecureStorageService& storage_;
    NegociosLocales* negocios_ = nullptr;
    PerfilLocal* perfil_ = nullptr;
};
