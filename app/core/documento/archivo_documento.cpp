/*
 * Writes finished PDF bytes to disk off the UI thread, then hands the file to the platform's
 * printer or save dialog. escribir is the shared step: it runs a QSaveFile write through
 * QtConcurrent and throws AppError when that fails. imprimir writes into the temporary folder
 * before it asks the printer. guardar asks for a destination first and writes only once one is
 * chosen.
 */
#include "core/documento/archivo_documento.h"

#include "core/network/api_error.h"
#include "core/platform/platform.h"

#include <QCoroFuture>
#include <QDir>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace documento {

QCoro::Task<> escribir(QString path, QByteArray bytes, QString mensajeError)
{
    // Path and bytes are captured by value because the lambda runs on a pool thread after this
    // coroutine suspends.
    auto trabajo = [path, bytes] {
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        if (f.write(bytes) != bytes.size()) return false;
        // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
        // leaves any earlier file untouched.
        return f.commit();
    };
    QFuture<bool> futuro = QtConcurrent::run(trabajo);
    const bool ok = co_await futuro;
    if (!ok) throw AppError(mensajeError);
}

QCoro::Task<bool> imprimir(const Platform& platform, QByteArray pdf, QString nombre, QString mensajeError)
{
    DocumentPrinter* printer = platform.printer;
    const QString carpeta = platform.files ? platform.files->tempDir() : QDir::tempPath();
    const QString path = QDir(carpeta).filePath(nombre);
    co_await escribir(path, std::move(pdf), std::move(mensajeError));
    // The file is written before this check, so a write failure throws even when there is no
    // printer.
    if (!printer) co_return false;
    co_return co_await printer->print(path, nombre);
}

QCoro::Task<std::optional<QString>> guardar(const Platform& platform, QByteArray pdf, QString nombre, QString titulo,
                                            QString mensajeError)
{
    FileDialogs* files = platform.files;
    if (!files) co_return std::nullopt;
    const std::optional<QString> destino = co_await files->saveFile(titulo, nombre, QStringLiteral("PDF (*.pdf)"));
    if (!destino) co_return std::nullopt;
    co_await escribir(*destino, std::move(pdf), std::move(mensajeError));
    co_return destino;
}

}  // namespace documento
