// Routines of members, the gym's own exercises with their photos, and the
// public page a share link opens.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace devserver {

class Db;

// The folder that holds the uploaded exercise photos, beside the data file.
QString carpetaImagenesEjercicios(Db& db);

// "image/jpeg" or "image/png" when the bytes decode as such a picture of at
// most kMaxBytesImagen; nothing otherwise.
inline constexpr qsizetype kMaxBytesImagen = 5 * 1024 * 1024;
std::optional<QByteArray> tipoDeImagen(const QByteArray& bytes);

// The demo routines and own exercises (with photos) of Gimnasio Atlas.
void seedRutinas(Db& db);

}  // namespace devserver
