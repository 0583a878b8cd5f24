#include "services/auth_repository.h"

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "services/auth_api_service.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

UserModel usuarioDe(const QJsonValue& v)
{
    if (!v.isObject()) throw ParseError(QStringLiteral("La respuesta no trae el usuario."));
    return UserModel::fromJson(v.toObject());
}

}  // namespace

AuthRepository::AuthRepository(AuthApiService& api, ApiClient& client, SecureStorageService& storage)
    : api_(api), client_(client), storage_(storage)
{
}

AuthRepository::AuthRepository(AppScope& scope)
    : AuthRepository(scope.get<AuthApiService>(), scope.get<ApiClient>(), scope.get<SecureStorageService>())
{
}

QCoro::Task<LoginResult> AuthRepository::resultFrom(QJsonValue reply)
{
    const QJsonObject body = reply.toObject();
    if (body.value(QLatin1String("requires_tenant_selection")) == QJsonValue(true)) {
        NeedsTenantSelection needs;
        for (const QJsonValue& t : body.value(QLatin1String("tenants")).toArray())
            needs.tenants.append(TenantOption::fromJson(t.toObject()));
        co_return needs;
    }
    const QJsonValue token = body.value(QLatin1String("token"));
    if (!token.isString() || token.toString().isEmpty())
        throw ParseError(QStringLiteral("La respuesta no trae el token."));
    // Read the user before storing anything, so a broken reply leaves no token behind.
    UserModel user = usuarioDe(body.value(QLatin1String("user")));
    co_await guardarSesion(token.toString());
    co_return LoggedIn{std::move(user)};
}

QCoro::Task<LoginResult> AuthRepository::login(QString email, QString password, std::optional<QString> tenantId)
{
    const QJsonValue reply = co_await api_.login(email, password, tenantId);
    co_return co_await resultFrom(reply);
}

QCoro::Task<LoginResult> AuthRepository::selectTenantForGoogle(QString ticket, QString tenantId)
{
    const QJsonValue reply = co_await api_.selectTenantForGoogle(ticket, tenantId);
    co_return co_await resultFrom(reply);
}

QCoro::Task<UserModel> AuthRepository::loginWithToken(QString token)
{
    co_await guardarSesion(token);
    co_return co_await obtenerUsuarioActual();
}

QCoro::Task<std::optional<UserModel>> AuthRepository::tryAutoLogin()
{
    const std::optional<QString> token = co_await storage_.getToken();
    if (!token || token->isEmpty()) co_return std::nullopt;
    client_.setToken(*token);
    bool rechazado = false;
    try {
        co_return co_await obtenerUsuarioActual();
    } catch (const ApiError& e) {
        rechazado = e.hasReply() && e.status() == 401;
    }
    if (rechazado) {
        client_.setToken(std::nullopt);
        co_await storage_.deleteToken();
    }
    co_return std::nullopt;
}

QCoro::Task<UserModel> AuthRepository::obtenerUsuarioActual()
{
    co_return usuarioDe(co_await api_.me());
}

QCoro::Task<void> AuthRepository::logout()
{
    try {
        co_await api_.logout();
    } catch (const std::exception&) {
        // Signing out never fails for the user: the token is forgotten locally anyway.
    }
    client_.setToken(std::nullopt);
    co_await storage_.deleteToken();
}

QCoro::Task<void> AuthRepository::olvidarSesion()
{
    client_.setToken(std::nullopt);
    co_await storage_.deleteToken();
}

QCoro::Task<void> AuthRepository::guardarSesion(QString token)
{
    co_await storage_.saveToken(token);
    client_.setToken(token);
}

QCoro::Task<UserModel> AuthRepository::aceptarContrato(QString version)
{
    co_return usuarioDe(co_await api_.aceptarContrato(version));
}

QCoro::Task<UserModel> AuthRepository::actualizarPerfil(QString name)
{
    co_return usuarioDe(co_await api_.actualizarPerfil(name));
}
