#pragma once
// Handing a built document (PDF bytes) to the platform: printing writes it
// under its file name in the temporary folder and opens the print dialog
// with that name as the job name; saving offers a save dialog that suggests
// the name in the documents folder. The file is written on a worker thread.
// The name must already be clean (nombreArchivoSeguro), so the file stays in
// the folder.
//
//   if (co_await documento::imprimir(scope.platform(), pdf, archivo)) ...
//   const std::optional<QString> ruta = co_await documento::guardar(platform, pdf, archivo, titulo);
//
// A file that cannot be written throws AppError with mensajeError.

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include <optional>

struct Platform;

namespace documento {

// Writes bytes to path on a worker thread (all or nothing); AppError(mensajeError) when it fails.
QCoro::Task<> escribir(QString path, QByteArray bytes, QString mensajeError);

// The print dialog for pdf under nombre. False when cancelled or there is no printer service.
QCoro::Task<bool> imprimir(const Platform& platform, QByteArray pdf, QString nombre, QString mensajeError);

// The save dialog suggesting nombre; the path written, or none when cancelled.
QCoro::Task<std::optional<QString>> guardar(const Platform& platform, QByteArray pdf, QString nombre, QString titulo,
                                            QString mensajeError);

}  // namespace documento
