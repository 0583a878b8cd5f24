/*
 * Shared setup for the Point tests. PointBase builds the Mercado Pago API service on the fixture's
 * api client, then builds the repository on that service. point_test holds the tenant paths and
 * the builders of scripted replies, in the JSON shapes the terminal's calls read.
 */
#pragma once
// The card terminal's calls over the scripted server: the repository fixture
// with the Mercado Pago service and repository, and the replies tests script.

#include "services/mercadopago_api_service.h"
#include "services/mercadopago_repository.h"
#include "support/repo_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

struct PointBase : RepoBase {
    // mpApi must stay declared above repo. Members initialize in declaration order, and repo is
    // built from mpApi.
    MercadoPagoApiService mpApi{api};
    MercadoPagoRepository repo{mpApi};

    // Both timeouts default to 60000 ms, so scripted delays of a few hundred milliseconds stay
    // well inside them unless a test passes its own.
    explicit PointBase(ApiTimeouts timeouts = {std::chrono::milliseconds(60000), std::chrono::milliseconds(60000)})
        : RepoBase(timeouts)
    {
    }
};

namespace point_test {

inline const QString kDevices = QStringLiteral("/tenant/mercadopago/devices");
inline const QString kIntent = QStringLiteral("/tenant/mercadopago/payment-intent");
inline const QString kCobros = QStringLiteral("/tenant/mercadopago/cobros");

inline QString rutaIntent(const QString& id)
{
    // For example, rutaIntent("pi-1") gives "/tenant/mercadopago/payment-intent/pi-1", the path of
    // the status and cancel requests.
    return kIntent + QLatin1Char('/') + id;
}

inline QJsonArray terminales(const QStringList& ids)
{
    QJsonArray out;
    // Every terminal is given operating_mode "PDV"; only the list it sits in tells integrated from
    // not.
    for (const QString& id : ids) out.append(QJsonObject{{"id", id}, {"operating_mode", "PDV"}});
    return out;
}

inline ScriptedReply dispositivos(const QStringList& integrados, const QStringList& otros = {})
{
    // Both keys are always present, so an empty list still sends an empty array.
    return ScriptedReply::json(
        200, QJsonObject{{"devices", terminales(integrados)}, {"otros_dispositivos", terminales(otros)}});
}

inline ScriptedReply intent(const QString& id)
{
    return ScriptedReply::json(201, QJsonObject{{"payment_intent_id", id}});
}

inline ScriptedReply estado(const QString& status)
{
    // The id is always "pi-1", whatever status is asked for.
    return ScriptedReply::json(200, QJsonObject{{"id", "pi-1"}, {"status", status}});
}

inline ScriptedReply falla(int status = 500)
{
    // Defaults to 500; tests pass 403 or 422 where the code matters.
    return ScriptedReply::json(status, QJsonObject{{"message", "Falla"}});
}

}  // namespace point_test
