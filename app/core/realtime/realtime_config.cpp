#include "core/realtime/realtime_config.h"

#include <QUrlQuery>

RealtimeConfig RealtimeConfig::desdeBaseUrl(const QUrl& apiBaseUrl)
{
    RealtimeConfig config;
    config.produccion = apiBaseUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    config.scheme = config.produccion ? QStringLiteral("wss") : QStringLiteral("ws");
    config.host = apiBaseUrl.host();
    config.port = config.produccion ? 443 : 8080;
    return config;
}

RealtimeConfig RealtimeConfig::conPuertoDePrueba(quint16 puerto) const
{
    RealtimeConfig config = *this;
    config.port = puerto;
    return config;
}

QUrl RealtimeConfig::urlDeConexion(const QString& appKey) const
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    url.setPort(port);
    url.setPath(QStringLiteral("/app/") + appKey);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("protocol"), QString::number(kRealtimeProtocolo));
    query.addQueryItem(QStringLiteral("client"), kRealtimeCliente);
    query.addQueryItem(QStringLiteral("version"), kRealtimeVersion);
    query.addQueryItem(QStringLiteral("flash"), QStringLiteral("false"));
    url.setQuery(query);
    return url;
}
