#include "core/actualizacion/info_version.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// A JSON number that is a whole number within int ("4.5" and "4" are not).
std::optional<int> entero(const QJsonValue& v)
{
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(d);
}

}  // namespace

std::optional<InfoVersion> InfoVersion::fromJson(const QJsonValue& json)
{
    if (!json.isObject()) return std::nullopt;
    const QJsonObject o = json.toObject();
    const QJsonValue version = o.value(QLatin1String("version"));
    const std::optional<int> ultima = entero(o.value(QLatin1String("ultima_build")));
    const QJsonValue url = o.value(QLatin1String("url_descarga"));
    if (!version.isString() || !ultima || !url.isString()) return std::nullopt;

    InfoVersion info;
    info.version = version.toString();
    info.ultimaBuild = *ultima;
    const QJsonValue minima = o.value(QLatin1String("minima_build"));
    if (!minima.isUndefined() && !minima.isNull()) {
        info.minimaBuild = entero(minima);
        if (!info.minimaBuild) return std::nullopt;
    }
    info.urlDescarga = QUrl(url.toString(), QUrl::StrictMode);
    if (!info.urlDescarga.isValid() || info.urlDescarga.isRelative()
        || info.urlDescarga.scheme() != QLatin1String("https") || info.urlDescarga.host().isEmpty())
        return std::nullopt;
    const QJsonValue notas = o.value(QLatin1String("notas"));
    if (notas.isString()) {
        const QString texto = notas.toString().trimmed();
        if (!texto.isEmpty()) info.notas = texto;
    }
    return info;
}

EstadoActualizacion estadoActualizacion(const std::optional<InfoVersion>& info, int build)
{
    if (!info) return EstadoActualizacion::alDia;
    if (info->minimaBuild && *info->minimaBuild > build) return EstadoActualizacion::obligatoria;
    if (info->ultimaBuild > build) return EstadoActualizacion::disponible;
    return EstadoActualizacion::alDia;
}
