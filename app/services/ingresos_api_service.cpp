#include "services/ingresos_api_service.h"

#include "core/network/api_client.h"
#include "core/network/ruta.h"
#include "core/state/app_scope.h"

#include <QJsonObject>

namespace {

HeaderList conTablet(const QString& token)
{
    return HeaderList{{QByteArrayLiteral("X-Tablet-Token"), token.toUtf8()}};
}

QString rutaSocio(const QString& socioId, QLatin1String debajo)
{
    return QStringLiteral("/gimnasio/socios/") + ruta::segmento(socioId) + debajo;
}

}  // namespace

IngresosApiService::IngresosApiService(ApiClient& api)
    : api_(api), kiosco_(std::make_unique<ApiClient>(api.baseUrl(), api.timeouts()))
{
}

IngresosApiService::IngresosApiService(AppScope& scope) : IngresosApiService(scope.get<ApiClient>()) {}

bool IngresosApiService::hayEnCurso() const
{
    return kiosco_->hayEnCurso();
}

void IngresosApiService::cancelarEnCurso()
{
    kiosco_->cancelarEnCurso();
}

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

QCoro::Task<QJsonValue> IngresosApiService::ingresos(std::optional<QDate> fecha, QString filtro)
{
    QueryParams query{{QStringLiteral("filtro"), filtro}};
    if (fecha) query.append({QStringLiteral("fecha"), fecha->toString(QStringLiteral("yyyy-MM-dd"))});
    co_return co_await api_.get(QStringLiteral("/gimnasio/ingresos"), query);
}

QJsonObject IngresosApiService::cuerpoDejarPasar(const QString& nota)
{
    QJsonObject body;
    if (!nota.isEmpty()) body.insert(QStringLiteral("nota"), nota);
    return body;
}

QCoro::Task<QJsonValue> IngresosApiService::dejarPasar(QString socioId, QString nota)
{
    const QJsonObject body = cuerpoDejarPasar(nota);
    co_return co_await api_.post(rutaSocio(socioId, QLatin1String("/dejar-pasar")), body);
}

QCoro::Task<QJsonValue> IngresosApiService::ingresosDeSocio(QString socioId, int page)
{
    const QueryParams query{{QStringLiteral("page"), QString::number(page)}};
    co_return co_await api_.get(rutaSocio(socioId, QLatin1String("/ingresos")), query);
}

QCoro::Task<QJsonValue> IngresosApiService::tablets()
{
    co_return co_await api_.get(QStringLiteral("/gimnasio/tablets"));
}

QCoro::Task<QJsonValue> IngresosApiService::revocarTablet(QString id)
{
    co_return co_await api_.del(QStringLiteral("/gimnasio/tablets/") + ruta::segmento(id));
}

QCoro::Task<QJsonValue> IngresosApiService::configuracion()
{
    co_return co_await api_.get(QStringLiteral("/gimnasio/configuracion"));
}

QJsonObject IngresosApiService::cuerpo(const GimnasioConfigModel& config)
{
    QJsonObject body;
    body.insert(QStringLiteral("tolerancia_dias"), config.toleranciaDias);
    body.insert(QStringLiteral("aviso_dias"), config.avisoDias);
    body.insert(QStringLiteral("avisos_whatsapp"), config.avisosWhatsapp);
    return body;
}

QCoro::Task<QJsonValue> IngresosApiService::guardarConfiguracion(GimnasioConfigModel config)
{
    const QJsonObject body = cuerpo(config);
    co_return co_await api_.put(QStringLiteral("/gimnasio/configuracion"), body);
}

QCoro::Task<QByteArray> IngresosApiService::auditoria(std::optional<QString> entidad, int page)
{
    QueryParams query{{QStringLiteral("page"), QString::number(page)}};
    if (entidad) query.append({QStringLiteral("entidad"), *entidad});
    co_return co_await api_.getBytes(QStringLiteral("/gimnasio/auditoria"), query);
}
