/*
 * Reduces an outside file name to a header-safe base name.
 */
#include "core/network/nombre_archivo_multipart.h"

#include <algorithm>

QString nombreArchivoMultipart(const QString& nombre, const QString& siNoQueda)
{
    // lastIndexOf answers -1 when a separator is absent, so mid(0) keeps the whole name;
    // "C:\fotos/a.jpg" keeps "a.jpg".
    const qsizetype barra = std::max(nombre.lastIndexOf(QLatin1Char('/')), nombre.lastIndexOf(QLatin1Char('\\')));
    QString limpio;
    for (const QChar c : nombre.mid(barra + 1)) {
        const QChar::Category categoria = c.category();
        if (c == QLatin1Char('"') || categoria == QChar::Other_Control || categoria == QChar::Separator_Line
            || categoria == QChar::Separator_Paragraph)
            continue;
        limpio.append(c);
    }
    limpio = limpio.trimmed();
    if (limpio.isEmpty() || limpio == QLatin1String(".") || limpio == QLatin1String("..")) return siNoQueda;
    return limpio;
}
