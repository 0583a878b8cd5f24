#include "core/network/ruta.h"

#include <QUrl>

namespace ruta {

namespace {

// Whether the network layer sends a path with this segment as it is: before
// sending it resolves dot segments ("." and ".."), and Qt also drops a
// segment made of a dot and one more character (".5" goes out empty), so the
// same test the request goes through decides.
bool seEnviaIntacto(const QString& segmento)
{
    const QUrl url = QUrl::fromEncoded("http://h/a/" + segmento.toLatin1() + "/b", QUrl::StrictMode);
    return url.path(QUrl::FullyEncoded) == url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
}

}  // namespace

QString segmento(const QString& id)
{
    QString codificado = QString::fromLatin1(QUrl::toPercentEncoding(id));
    if (!id.startsWith(QLatin1Char('.')) || seEnviaIntacto(codificado)) return codificado;
    // URL handling decodes "%2E", so the dots are sent with their percent sign
    // encoded: the server reads a code that matches nothing instead of a
    // different path.
    return codificado.replace(QLatin1Char('.'), QStringLiteral("%252E"));
}

}  // namespace ruta
