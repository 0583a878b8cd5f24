// The path-segment encoder: any identifier, put in a path and turned into the
// URL the client requests, stays one segment of that path: the path keeps its
// shape even after dot segments are resolved, and the segment decodes to the
// identifier (one that starts with a dot and has at most two characters, such
// as "." or ".5", may decode to itself with its dots percent-encoded once more).

#include "fuzz_target.h"

#include "core/network/api_client.h"
#include "core/network/ruta.h"

#include <QUrl>

KORVALE_FUZZ_TARGET(segmento)
{
    fuzz::aplicacion();
    static ApiClient api(QUrl(QStringLiteral("http://127.0.0.1:9/gestion/api")));
    const QString id = QString::fromUtf8(fuzz::bytes(data, size));

    const QString ruta = QStringLiteral("/articulos/") + ruta::segmento(id) + QStringLiteral("/movimientos");
    const QUrl url = api.urlFor(ruta);
    if (!url.isValid()) return 0;  // never requested
    for (const QUrl& u : {url, url.adjusted(QUrl::NormalizePathSegments)}) {
        const QStringList partes = u.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
        fuzz::exigir(partes.size() == 6, "the path keeps its segments");
        fuzz::exigir(partes[1] == QLatin1String("gestion") && partes[2] == QLatin1String("api")
                         && partes[3] == QLatin1String("articulos") && partes[5] == QLatin1String("movimientos"),
                     "the fixed segments stay where they are");
        const QString segmento = QUrl::fromPercentEncoding(partes[4].toLatin1());
        const bool puntoCorto = id.startsWith(QLatin1Char('.')) && id.size() <= 2;
        const bool esElId = segmento == id
            || (puntoCorto && segmento == QString(id).replace(QLatin1Char('.'), QStringLiteral("%2E")));
        fuzz::exigir(esElId || QString::fromUtf8(id.toUtf8()) != id, "the segment decodes to the identifier");
    }
    return 0;
}
