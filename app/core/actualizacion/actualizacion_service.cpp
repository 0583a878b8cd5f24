#include "core/actualizacion/actualizacion_service.h"

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/platform/platform.h"
#include "core/state/app_scope.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcActualizacion, "korvale.actualizacion")

namespace {

// The failure by its kind and status only: a reply's texts are not logged.
QString descripcion(const std::exception& e)
{
    if (const auto* api = dynamic_cast<const ApiError*>(&e)) {
        if (!api->hasReply()) return QStringLiteral("sin respuesta del servidor");
        return QStringLiteral("el servidor respondió %1").arg(api->status());
    }
    return QStringLiteral("la respuesta no se pudo leer");
}

}  // namespace

ActualizacionService::ActualizacionService(AppScope& scope)
    : api_(std::make_unique<ApiClient>(scope.apiBaseUrl())), urls_(scope.platform().urls)
{
}

ActualizacionService::~ActualizacionService() = default;

bool ActualizacionService::hayEnCurso() const
{
    return api_->hayEnCurso();
}

void ActualizacionService::cancelarEnCurso()
{
    api_->cancelarEnCurso();
}

QCoro::Task<std::optional<InfoVersion>> ActualizacionService::consultar()
{
    QueryParams query;
    query.append(qMakePair(QStringLiteral("producto"), QString::fromLatin1(kProducto)));
    query.append(qMakePair(QStringLiteral("plataforma"), QString::fromLatin1(kPlataforma)));
    QJsonValue reply;
    try {
        reply = co_await api_->get(QStringLiteral("/app-version"), query);
    } catch (const std::exception& e) {
        qCInfo(lcActualizacion).noquote() << QStringLiteral("No se pudo consultar la versión: ") + descripcion(e);
        co_return std::nullopt;
    }
    std::optional<InfoVersion> info = InfoVersion::fromJson(reply);
    if (!info)
        qCInfo(lcActualizacion).noquote()
            << QStringLiteral("No se pudo consultar la versión: la respuesta no se pudo leer");
    co_return info;
}

QCoro::Task<bool> ActualizacionService::abrirDescarga(QUrl url)
{
    if (!urls_ || !url.isValid()) co_return false;
    try {
        co_return co_await urls_->openUrl(url);
    } catch (const std::exception&) {
        co_return false;
    }
}
