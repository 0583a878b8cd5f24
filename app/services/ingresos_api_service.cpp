#include "services/ingresos_api_service.h"

#include "core/network/api_client.h"
#include "core/state/app_scope.h"

#include <QJsonObject>

namespace {

HeaderList conTablet(const QString& token)
{
    return HeaderList{{QByteArrayLiteral("X-Tablet-Token"), token.toUtf8()}};
}

}  // namespace

IngresosApiService::IngresosApiService(ApiClient& api)
    : api_(api), kiosco_(std::make_unique<ApiClient>(api.baseUrl(), api.timeouts()))
{
}

IngresosApiService::IngresosApiService(AppScope& scope) : IngresosApiService(scope.get<ApiClient>()) {}

IngresosApiService::~IngresosApiService() = default;

QCoro::Task<QJsonValue> IngresosApiService::activarTablet()
{
    const QJsonObject body{{QStringLiteral("nombre"), QStringLiteral("Recepción")}};
    co_return co_await api_.post(QStringLiteral("/gimnasio/tablets"), body);
}

QCoro::Task<QJsonValue> IngresosApiService::marca(QString tabletToken)
{
    const HeaderList headers = conTablet(tabletToken);
    co_return co_await kiosco_->get(QStringLiteral("/gimnasio/tablet/marca"), QueryParams(), headers);
}

QCoro::Task<QJsonValue> IngresosApiService::verificar(QString tabletToken, QString dni)
{
    const QJsonObject body{{QStringLiteral("dni"), dni}};
    const HeaderList headers = conTablet(tabletToken);
    co_return co_await kiosco_->post(QStringLiteral("/gimnasio/tablet/verificar"), body, QueryParams(), headers);
}

QCoro::Task<QJsonValue> IngresosApiService::salir(QString tabletToken, QString email, QString password)
{
    const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    const HeaderList headers = conTablet(tabletToken);
    co_return co_await kiosco_->post(QStringLiteral("/gimnasio/tablet/salir"), body, QueryParams(), headers);
}
