#include "services/auth_repository.h"

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/network/json_read.h"
#include "core/offline/negocios_locales.h"
#include "core/state/app_scope.h"
#include "core/storage/perfil_local.h"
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

AuthRepository::AuthRepository(AuthApiService& api, ApiClient& client, SecureStorageService& storage,
                               NegociosLocales* negocios, PerfilLocal* perfil)
    : api_(api), client_(client), storage_(storage), negocios_(negocios), perfil_(perfil)
{
}

AuthRepository::AuthRepository(AppScope& scope)
    : AuthRepository(scope.get<AuthApiService>(), scope.get<ApiClient>(), scope.get<SecureStorageService>(),
                     &scope.get<NegociosLocales>(), &scope.get<PerfilLocal>())
{
}

QCoro::Task<void> AuthRepository::usarDatosDe(QJsonObject usuario)
{
    if (!negocios_) co_return;
    const QJsonObject tenant = usuario.value(QLatin1String("tenant")).toObject();
    const std::optional<QString> id = json::idOpcional(tenant, "id");
    const std::optional<QString> nombre = json::textoOpcional(tenant, "nombre_comercio");
    co_await negocios_->usar(negocios_locales::clave(id, nombre), nombre.value_or(QString()));
}

QCoro::Task<void> AuthRepository::guardarPerfil(QJsonObject usuario, std::optional<QString> token)
{
    if (!perfil_ || !token) co_return;
    try {
        co_await perfil_->guardar(usuario, *token);
    } catch (const std::exception&) {
        // Only a start without network needs it; the sign-in goes on.
    }
}

QCoro::Task<void> AuthRepository::olvidarTokenYPerfil()
{
    client_.setToken(std::nullopt);
    if (perfil_) co_await perfil_->borrar();
    co_await storage_.deleteToken();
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
    const QJsonValue usuario = body.value(QLatin1String("user"));
    UserModel user = usuarioDe(usuario);
    // The business's own local data first: nothing of another business is
    // ever replayed or pulled with this token.
    co_await usarDatosDe(usuario.toObject());
    co_await guardarSesion(token.toString());
    co_await guardarPerfil(usuario.toObject(), token.toString());
    if (negocios_) negocios_->avisarSesionLista();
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
    // The token goes on the client only once its business's data is in use.
    const QJsonValue usuario = co_await api_.me(token);
    UserModel user = usuarioDe(usuario);
    co_await usarDatosDe(usuario.toObject());
    co_await guardarSesion(token);
    co_await guardarPerfil(usuario.toObject(), token);
    if (negocios_) negocios_->avisarSesionLista();
    co_return user;
}

QCoro::Task<std::optional<UserModel>> AuthRepository::tryAutoLogin()
{
    SesionRestaurada sesion = co_await restaurarSesion();
    co_return sesion.user;
}

QCoro::Task<SesionRestaurada> AuthRepository::restaurarSesion()
{
    const std::optional<QString> token = co_await storage_.getToken();
    if (!token || token->isEmpty()) co_return SesionRestaurada();
    client_.setToken(*token);
    std::optional<ApiError> fallo;
    try {
        const QJsonValue usuario = co_await api_.me();
        SesionRestaurada sesion;
        sesion.user = usuarioDe(usuario);
        co_await usarDatosDe(usuario.toObject());
        co_await guardarPerfil(usuario.toObject(), token);
        co_return sesion;
    } catch (const ApiError& e) {
        fallo = e;
    }
    if (fallo->hasReply()) {
        if (fallo->status() == 401) co_await olvidarTokenYPerfil();
        co_return SesionRestaurada();
    }
    // No reply at all: the profile of a user signed in here before with this token.
    std::optional<QJsonObject> guardado;
    if (perfil_) guardado = co_await perfil_->leer(*token);
    if (!guardado) co_return SesionRestaurada();
    SesionRestaurada sesion;
    try {
        sesion.user = UserModel::fromJson(*guardado);
    } catch (const ParseError&) {
        co_return SesionRestaurada();
    }
    sesion.sinConexion = true;
    co_await usarDatosDe(*guardado);
    co_return sesion;
}

QCoro::Task<std::optional<UserModel>> AuthRepository::verificarSesion()
{
    bool vencida = false;
    try {
        UserModel user = co_await obtenerUsuarioActual();
        if (negocios_) negocios_->avisarSesionLista();
        co_return user;
    } catch (const ApiError& e) {
        if (!e.hasReply() || e.status() != 401) throw;
        vencida = true;
    }
    if (vencida) co_await olvidarTokenYPerfil();
    co_return std::nullopt;
}

QCoro::Task<UserModel> AuthRepository::obtenerUsuarioActual()
{
    const QJsonValue usuario = co_await api_.me();
    UserModel user = usuarioDe(usuario);
    const std::optional<QString> token = co_await storage_.getToken();
    co_await guardarPerfil(usuario.toObject(), token);
    co_return user;
}

QCoro::Task<void> AuthRepository::logout()
{
    try {
        co_await api_.logout();
    } catch (const std::exception&) {
        // Signing out never fails for the user: the token is forgotten locally anyway.
    }
    co_await olvidarTokenYPerfil();
}

QCoro::Task<void> AuthRepository::olvidarSesion()
{
    co_await olvidarTokenYPerfil();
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
