#include "core/offline/negocios_locales.h"

#include "core/offline/app_database.h"
#include "core/offline/database_error.h"
#include "core/platform/platform.h"
#include "core/state/app_scope.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>
#include <utility>

namespace {

// One reader-writer of the record at a time.
std::mutex& cerrojoDelIndice()
{
    static std::mutex m;
    return m;
}

IndiceDeNegocios leerIndice(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return IndiceDeNegocios::leer(f.readAll());
}

void escribirIndice(const QString& ruta, const IndiceDeNegocios& indice)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(indice.json()) < 0 || !f.commit())
        throw DatabaseError(QStringLiteral("No se pudo guardar %1: %2").arg(ruta, f.errorString()));
}

}  // namespace

const NegocioLocal& IndiceDeNegocios::registrar(const QString& clave, const QString& nombre)
{
    for (NegocioLocal& n : negocios) {
        if (n.clave != clave) continue;
        if (!nombre.isEmpty()) n.nombre = nombre;
        return n;
    }
    const QString archivo
        = negocios.isEmpty() ? QString::fromLatin1(AppDatabase::kNombreArchivo) : negocios_locales::archivoPara(clave);
    negocios.append(NegocioLocal{clave, nombre, archivo});
    return negocios.last();
}

IndiceDeNegocios IndiceDeNegocios::leer(const QByteArray& json)
{
    IndiceDeNegocios indice;
    const QJsonArray lista = QJsonDocument::fromJson(json).object().value(QLatin1String("negocios")).toArray();
    for (const QJsonValue& v : lista) {
        const QJsonObject o = v.toObject();
        NegocioLocal n{o.value(QLatin1String("clave")).toString(), o.value(QLatin1String("nombre")).toString(),
                       o.value(QLatin1String("archivo")).toString()};
        // Only file names written by this code are taken: never a path.
        if (n.archivo != QLatin1String(AppDatabase::kNombreArchivo)
            && n.archivo != negocios_locales::archivoPara(n.clave))
            continue;
        indice.negocios.append(n);
    }
    return indice;
}

QByteArray IndiceDeNegocios::json() const
{
    QJsonArray lista;
    for (const NegocioLocal& n : negocios)
        lista.append(QJsonObject{{QStringLiteral("clave"), n.clave},
                                 {QStringLiteral("nombre"), n.nombre},
                                 {QStringLiteral("archivo"), n.archivo}});
    return QJsonDocument(QJsonObject{{QStringLiteral("negocios"), lista}}).toJson();
}

QString negocios_locales::clave(const std::optional<QString>& tenantId, const std::optional<QString>& nombre)
{
    if (tenantId && !tenantId->isEmpty()) return *tenantId;
    return QStringLiteral("nombre:") + nombre.value_or(QString());
}

QString negocios_locales::archivoPara(const QString& clave)
{
    static const QRegularExpression simple(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    const QString parte = simple.match(clave).hasMatch()
        ? clave
        : QString::fromLatin1(QCryptographicHash::hash(clave.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    return QStringLiteral("korvale-") + parte + QStringLiteral(".sqlite");
}

NegociosLocales::NegociosLocales(AppDatabase& db, QString carpeta, QObject* parent)
    : QObject(parent), db_(db), carpeta_(std::move(carpeta))
{
}

std::unique_ptr<NegociosLocales> NegociosLocales::create(AppScope& scope)
{
    AppDatabase& db = scope.get<AppDatabase>();
    return std::make_unique<NegociosLocales>(db, QFileInfo(db.ruta()).absolutePath());
}

QString NegociosLocales::ruta(const QString& archivo) const
{
    return QDir(carpeta_).filePath(archivo);
}

QCoro::Task<void> NegociosLocales::usar(QString clave, QString nombre)
{
    const QString indice = ruta(negocios_locales::kIndice);
    auto registrar = [indice, clave, nombre] {
        std::lock_guard<std::mutex> cerrojo(cerrojoDelIndice());
        IndiceDeNegocios i = leerIndice(indice);
        const IndiceDeNegocios antes = i;
        const QString archivo = i.registrar(clave, nombre).archivo;
        if (i.negocios != antes.negocios) escribirIndice(indice, i);
        return archivo;
    };
    // Awaited through the database: the orderly end waits for this caller,
    // which goes on with this object, before anything is destroyed.
    auto registro = db_.esperar(QtConcurrent::run(registrar));  // a named local: the coroutine rule
    const QString archivo = co_await registro;
    if (!actual_.isEmpty() && actual_ != clave) otroNegocio_ = true;
    actual_ = clave;
    db_.usarArchivo(ruta(archivo));
}

void NegociosLocales::avisarSesionLista()
{
    if (std::exchange(otroNegocio_, false)) Q_EMIT negocioCambiado();
    Q_EMIT sesionLista();
}

QCoro::Task<QList<NegocioLocal>> NegociosLocales::otros()
{
    const QString carpeta = carpeta_;
    const QString actual = actual_;
    auto leer = [carpeta, actual] {
        std::lock_guard<std::mutex> cerrojo(cerrojoDelIndice());
        QList<NegocioLocal> out;
        for (const NegocioLocal& n : leerIndice(QDir(carpeta).filePath(negocios_locales::kIndice)).negocios)
            if (n.clave != actual && QFile::exists(QDir(carpeta).filePath(n.archivo))) out.append(n);
        return out;
    };
    auto lectura = db_.esperar(QtConcurrent::run(leer));
    co_return co_await lectura;
}
