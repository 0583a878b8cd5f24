#include "core/storage/perfil_local.h"

#include "core/network/api_error.h"
#include "core/offline/app_database.h"
#include "core/platform/platform.h"
#include "core/state/app_scope.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString huella(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace

PerfilLocal::PerfilLocal(QString carpeta, AppDatabase& db) : carpeta_(std::move(carpeta)), db_(db) {}

std::unique_ptr<PerfilLocal> PerfilLocal::create(AppScope& scope)
{
    const QString dir = scope.platform().files ? scope.platform().files->documentsDir() : QDir::homePath();
    return std::make_unique<PerfilLocal>(dir, scope.get<AppDatabase>());
}

QString PerfilLocal::ruta() const
{
    return QDir(carpeta_).filePath(kArchivo);
}

QCoro::Task<void> PerfilLocal::guardar(QJsonObject usuario, QString token)
{
    const QString ruta = this->ruta();
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("token_sha256"), huella(token)},
                                                       {QStringLiteral("usuario"), usuario}})
                                 .toJson(QJsonDocument::Compact);
    auto escribir = [ruta, bytes] {
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QSaveFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit())
            return QStringLiteral("No se pudo guardar %1: %2").arg(ruta, f.errorString());
        return QString();
    };
    auto escritura = db_.esperar(QtConcurrent::run(escribir));  // a named local: the coroutine rule
    const QString error = co_await escritura;
    if (!error.isEmpty()) throw AppError(error);
}

QCoro::Task<std::optional<QJsonObject>> PerfilLocal::leer(QString token)
{
    const QString ruta = this->ruta();
    const QString esperada = huella(token);
    auto leerArchivo = [ruta, esperada]() -> std::optional<QJsonObject> {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        const QJsonValue usuario = o.value(QLatin1String("usuario"));
        if (o.value(QLatin1String("token_sha256")).toString() != esperada || !usuario.isObject()) return std::nullopt;
        return usuario.toObject();
    };
    auto lectura = db_.esperar(QtConcurrent::run(leerArchivo));
    co_return co_await lectura;
}

QCoro::Task<void> PerfilLocal::borrar()
{
    const QString ruta = this->ruta();
    auto quitar = [ruta] { QFile::remove(ruta); };
    auto borrado = db_.esperar(QtConcurrent::run(quitar));
    co_await borrado;
}
