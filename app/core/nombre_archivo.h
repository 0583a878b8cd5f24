#pragma once
// File names made from outside text (a voucher's type and number, a quote's
// customer): the characters no file name may hold are removed, so the text
// can never name a folder or leave the one the user chose.
//
//   const QString nombre = nombreArchivoSeguro(c.nombreTipo + " " + numero + ".pdf");

#include <QString>

// texto without \ / : * ? " < > | and control characters; anything else as it is.
QString nombreArchivoSeguro(const QString& texto);
