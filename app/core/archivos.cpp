#include "core/archivos.h"

#include "core/network/api_error.h"

#include <QCoroFuture>
#include <QFile>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

namespace archivos {

QCoro::Task<std::optional<QByteArray>> leer(QString ruta, qint64 maximo)
{
    const std::function<std::optional<QByteArray>()> trabajo = [ruta, maximo]() -> std::optional<QByteArray> {
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::ReadOnly) || archivo.size() > maximo) return std::nullopt;
        QByteArray bytes = archivo.read(maximo + 1);
        if (archivo.error() != QFileDevice::NoError || bytes.size() > maximo) return std::nullopt;
        return bytes;
    };
    QFuture<std::optional<QByteArray>> futuro = QtConcurrent::run(trabajo);
    co_return co_await futuro;
}

QCoro::Task<> guardar(QString ruta, QByteArray bytes)
{
    // The reason of a failure, empty when the file was written whole.
    const std::function<QString()> trabajo = [ruta, bytes]() -> QString {
        QSaveFile archivo(ruta);
        if (!archivo.open(QIODevice::WriteOnly)) return archivo.errorString();
        if (archivo.write(bytes) != bytes.size()) {
            const QString error = archivo.errorString();
            archivo.cancelWriting();
            return error;
        }
        if (!archivo.commit()) return archivo.errorString();
        return QString();
    };
    QFuture<QString> futuro = QtConcurrent::run(trabajo);
    const QString error = co_await futuro;
    if (!error.isEmpty()) throw AppError(error);
}

}  // namespace archivos
