/*
 * Builds the result by copying the text one character at a time, skipping control characters and
 * every character of kProhibidos.
 */
#include "core/nombre_archivo.h"

QString nombreArchivoSeguro(const QString& texto)
{
    static const QString kProhibidos = QStringLiteral("\\/:*?\"<>|");
    QString limpio;
    limpio.reserve(texto.size());
    for (const QChar c : texto) {
        if (c.category() == QChar::Other_Control || kProhibidos.contains(c)) continue;
        limpio.append(c);
    }
    return limpio;
}
