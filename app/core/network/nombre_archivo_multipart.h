#pragma once
// The file name an upload puts in its multipart part header
// (Content-Disposition: form-data; name="..."; filename="..."). A chosen
// file's name is outside input: a double quote, a backslash or a line break in
// it would break or inject into that header.

#include <QString>

// The base name only (after the last "/" or "\"), without double quotes,
// backslashes, line breaks and other control characters, trimmed; siNoQueda
// when nothing usable is left.
QString nombreArchivoMultipart(const QString& nombre, const QString& siNoQueda = QStringLiteral("ejercicio.jpg"));
