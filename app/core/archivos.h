#pragma once
// Reading a file the user chose and saving bytes where the user chose, off
// the UI thread. A save writes the whole file or nothing (QSaveFile): a
// failure never leaves a truncated file behind.
//
//   const auto bytes = co_await archivos::leer(ruta, archivos::kMaximoPlanilla);
//   co_await archivos::guardar(destino, csv);   // AppError with the reason

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include <optional>

namespace archivos {

// Larger sheets are not read: the server takes a few MB at most.
inline constexpr qint64 kMaximoPlanilla = 20 * 1024 * 1024;

// The file's bytes; none when it cannot be read or is larger than maximo.
QCoro::Task<std::optional<QByteArray>> leer(QString ruta, qint64 maximo);

// Writes bytes to ruta as a whole; throws AppError with the system's reason.
QCoro::Task<> guardar(QString ruta, QByteArray bytes);

}  // namespace archivos
