#include "services/auth_api_service.h"

#include "core/network/api_client.h"
#include "core/state/app_scope.h"

#include <QJsonObject>

namespace {
const QString kDeviceName = QStringLiteral("korvale");
}

AuthApiService::AuthApiService(AppScope& scope) : client_(scope.get<ApiClient>()) {}

QCoro::Task<QJsonValue> AuthApiService::login(QString email, QString password, std::optional<QString> tenantId)
{
    QJsonObject body;
    body.insert(QStringLiteral("email"), email);
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("device_name"), kDeviceName);
    body.insert(QStringLiteral("producto"), QStringLiteral("gimnasio"));
    if (tenantId) body.insert(QStringLiteral("tenant_id"), *tenantId);
    co_return co_await client_.post(QStringLiteral("/login"), body);
}

QCoro::Task<QJsonValue> AuthApiService::selectTenantForGoogle(QString ticket, QString tenantId)
{
    QJsonObject body;
    body.insert(QStringLiteral("ticket"), ticket);
    body.insert(QStringLiteral("tenant_id"), tenantId);
    body.insert(QStringLiteral("device_name"), kDeviceName);
    co_return co_await client_.post(QStringLiteral("/auth/google/select-tenant"), body);
}

QCoro::Task<QJsonValue> AuthApiService::me(std::optional<QString> token)
{
    HeaderList headers;
    if (token) headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + token->toUtf8()));
    co_return co_await client_.get(QStringLiteral("/me"), QueryParams(), headers);
}

QCoro::Task<QJsonValue> AuthApiService::logout()
{
    co_return co_await client_.post(QStringLiteral("/logout"));
}

QCoro::Task<QJsonValue> AuthApiService::aceptarContrato(QString version)
{
    QJsonObject body;
    body.insert(QStringLiteral("version"), version);
    co_return co_await client_.post(QStringLiteral("/contrato/aceptar"), body);
}

QCoro::Task<QJsonValue> AuthApiService::actualizarPerfil(QString name)
{
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    co_return co_await client_.put(QStringLiteral("/me"), body);
}
