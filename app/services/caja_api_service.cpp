/*
 * Builds the request of each cash-register call and hands it to the ApiClient taken at
 * construction, returning the decoded reply unchanged. The four calls for which the repository has
 * an offline fallback (current shift, open, movement, close) call sinEsperarSiNoResponde on the
 * client just before their request; the history call does not. Optional text fields go out as JSON
 * null rather than being left out, while an optional id is added only when present.
 */
#include "services/caja_api_service.h"

#include "core/network/api_client.h"
#include "core/state/app_scope.h"

#include <QJsonObject>

namespace {
// Keeps the key present in every body: an absent value becomes JSON null, so no device name gives
// "nombre_dispositivo": null.
QJsonValue textoONull(const std::optional<QString>& t)
{
    return t ? QJsonValue(*t) : QJsonValue(QJsonValue::Null);
}
}  // namespace

CajaApiService::CajaApiService(AppScope& scope) : api_(scope.get<ApiClient>()) {}

QCoro::Task<QJsonValue> CajaApiService::actual(QString deviceId)
{
    // The device id travels as a query parameter, so the server answers for this device only.
    const QueryParams query{{QStringLiteral("device_id"), deviceId}};
    api_.sinEsperarSiNoResponde();  // an offline path follows
    co_return co_await api_.get(QStringLiteral("/caja/actual"), query);
}

QCoro::Task<QJsonValue> CajaApiService::abrir(QString deviceId, qint64 montoInicial,
                                              std::optional<QString> nombreDispositivo, std::optional<QString> id)
{
    QJsonObject body{{QStringLiteral("monto_inicial"), montoInicial},
                     {QStringLiteral("device_id"), deviceId},
                     {QStringLiteral("nombre_dispositivo"), textoONull(nombreDispositivo)}};
    // Unlike the optional text fields, an absent id leaves the key out of the body instead of
    // sending null.
    if (id) body.insert(QStringLiteral("id"), *id);
    api_.sinEsperarSiNoResponde();  // an offline path follows
    co_return co_await api_.post(QStringLiteral("/caja/abrir"), body);
}

QCoro::Task<QJsonValue> CajaApiService::registrarMovimiento(QString deviceId, qint64 monto, std::optional<QString> nota,
                                                            QString tipo, std::optional<QString> id)
{
    QJsonObject body{{QStringLiteral("tipo"), tipo},
                     {QStringLiteral("monto"), monto},
                     {QStringLiteral("nota"), textoONull(nota)},
                     {QStringLiteral("device_id"), deviceId}};
    if (id) body.insert(QStringLiteral("id"), *id);
    api_.sinEsperarSiNoResponde();  // an offline path follows
    co_return co_await api_.post(QStringLiteral("/caja/movimiento"), body);
}

QCoro::Task<QJsonValue> CajaApiService::cerrar(qint64 montoFinalDeclarado, QString deviceId)
{
    const QJsonObject body{{QStringLiteral("monto_final_declarado"), montoFinalDeclarado},
                           {QStringLiteral("device_id"), deviceId}};
    api_.sinEsperarSiNoResponde();  // an offline path follows
    co_return co_await api_.post(QStringLiteral("/caja/cerrar"), body);
}

QCoro::Task<QJsonValue> CajaApiService::historial()
{
    co_return co_await api_.get(QStringLiteral("/caja/historial"));
}
