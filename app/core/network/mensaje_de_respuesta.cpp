/*
 * Picks the reply's text message from an ApiError, falling back to siNo for any other exception or
 * reply shape.
 */
#include "core/network/mensaje_de_respuesta.h"

#include "core/network/api_error.h"

#include <QJsonObject>

QString mensajeDeRespuesta(const std::exception& error, const QString& siNo)
{
    const auto* api = dynamic_cast<const ApiError*>(&error);
    if (!api || !api->body().isObject()) return siNo;
    const QJsonValue m = api->body().toObject().value(QLatin1String("message"));
    return m.isString() ? m.toString() : siNo;
}
