#pragma once
// The server calls of sign-in, business choice, the current user and logout.

#include <QJsonValue>
#include <QString>
#include <QCoroTask>

#include <optional>

class ApiClient;
class AppScope;

class AuthApiService {
public:
    explicit AuthApiService(ApiClient& client) : client_(client) {}
    explicit AuthApiService(AppScope& scope);

    // POST "/login"; "tenant_id" only when a business was chosen.
    QCoro::Task<QJsonValue> login(QString email, QString password, std::optional<QString> tenantId = std::nullopt);
    // POST "/auth/google/select-tenant".
    QCoro::Task<QJsonValue> selectTenantForGoogle(QString ticket, QString tenantId);
    // GET "/me", with this token instead of the client's when one is given.
    QCoro::Task<QJsonValue> me(std::optional<QString> token = std::nullopt);
    // POST "/logout" (no body).
    QCoro::Task<QJsonValue> logout();
    // POST "/contrato/aceptar" with "version".
    QCoro::Task<QJsonValue> aceptarContrato(QString version);
    // PUT "/me" with "name".
    QCoro::Task<QJsonValue> actualizarPerfil(QString name);

private:
    ApiClient& client_;
};
