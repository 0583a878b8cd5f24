/*
 * Checks server-supplied URLs against a short scheme list before passing them to the platform
 * launcher. http and https also need a host. abrirEnlaceExterno parses strictly again, the same
 * way as the check.
 */
#include "core/enlace_externo.h"

#include "core/platform/platform.h"

#include <QUrl>

bool esEnlaceExternoPermitido(const QString& url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid()) return false;
    const QString esquema = u.scheme().toLower();
    if (esquema == QLatin1String("https") || esquema == QLatin1String("http")) return !u.host().isEmpty();
    return esquema == QLatin1String("whatsapp");
}

QCoro::Task<bool> abrirEnlaceExterno(UrlLauncher& urls, QString url)
{
    if (!esEnlaceExternoPermitido(url)) co_return false;
    co_return co_await urls.openUrl(QUrl(url, QUrl::StrictMode));
}
