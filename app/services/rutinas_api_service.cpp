/*
 * Builds the paths, JSON bodies and multipart form for routines and own exercises, and sends them
 * through the scope's ApiClient. Routine paths sit under /gimnasio/rutinas/{id} or under a
 * member's /gimnasio/socios/{id}/rutinas, and exercise paths sit under /gimnasio/ejercicios. In
 * the JSON bodies an absent optional field goes out as null, so every key is present. In the
 * multipart form, absent fields are left out instead.
 */
#include "services/rutinas_api_service.h"

#include "core/network/api_client.h"
#include "core/network/ruta.h"
#include "core/state/app_scope.h"

#include <QJsonArray>
#include <QMimeDatabase>

namespace {

// debajo is appended after the id segment. The empty default gives the routine's own path, used by
// ver, actualizar and eliminar, and "/enlace" gives its link path.
QString rutaRutina(const QString& id, QLatin1String debajo = {})
{
    return QStringLiteral("/gimnasio/rutinas/") + ruta::segmento(id) + debajo;
}

QString rutaRutinasDelSocio(const QString& socioId)
{
    return QStringLiteral("/gimnasio/socios/") + ruta::segmento(socioId) + QStringLiteral("/rutinas");
}

QString rutaEjercicio(const QString& id, QLatin1String debajo = {})
{
    return QStringLiteral("/gimnasio/ejercicios/") + ruta::segmento(id) + debajo;
}

// An empty optional becomes JSON null, not a missing key. A present but empty string stays an
// empty string.
QJsonValue textoONull(const std::optional<QString>& t)
{
    return t ? QJsonValue(*t) : QJsonValue(QJsonValue::Null);
}

}  // namespace

RutinasApiService::RutinasApiService(AppScope& scope) : api_(scope.get<ApiClient>()) {}

QJsonObject RutinasApiService::cuerpo(const RutinaNueva& rutina)
{
    QJsonArray items;
    // Items are sent in the order of rutina.items. An empty list sends an empty "items" array.
    for (const RutinaItemModel& i : rutina.items) {
        items.append(QJsonObject{
            {QStringLiteral("dia"), i.dia},
            {QStringLiteral("nombre"), i.nombre},
            {QStringLiteral("ejercicio_codigo"), textoONull(i.ejercicioCodigo)},
            {QStringLiteral("ejercicio_id"), textoONull(i.ejercicioId)},
            {QStringLiteral("grupo"), textoONull(i.grupo)},
            {QStringLiteral("series"), i.series ? QJsonValue(*i.series) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("repeticiones"), textoONull(i.repeticiones)},
            {QStringLiteral("peso"), textoONull(i.peso)},
            {QStringLiteral("descanso"), textoONull(i.descanso)},
            {QStringLiteral("notas"), textoONull(i.notas)},
        });
    }
    return QJsonObject{
        {QStringLiteral("nombre"), rutina.nombre},
        {QStringLiteral("objetivo"), textoONull(rutina.objetivo)},
        {QStringLiteral("notas"), textoONull(rutina.notas)},
        {QStringLiteral("items"), items},
    };
}

QCoro::Task<QJsonValue> RutinasApiService::delSocio(QString socioId)
{
    co_return co_await api_.get(rutaRutinasDelSocio(socioId));
}

QCoro::Task<QJsonValue> RutinasApiService::ver(QString id)
{
    co_return co_await api_.get(rutaRutina(id));
}

QCoro::Task<QJsonValue> RutinasApiService::crear(QString socioId, QJsonObject body)
{
    co_return co_await api_.post(rutaRutinasDelSocio(socioId), body);
}

QCoro::Task<QJsonValue> RutinasApiService::actualizar(QString id, QJsonObject body)
{
    co_return co_await api_.put(rutaRutina(id), body);
}

QCoro::Task<> RutinasApiService::eliminar(QString id)
{
    co_await api_.del(rutaRutina(id));
}

QCoro::Task<QJsonValue> RutinasApiService::enlace(QString id)
{
    co_return co_await api_.post(rutaRutina(id, QLatin1String("/enlace")));
}

QCoro::Task<QJsonValue> RutinasApiService::ejerciciosPropios()
{
    co_return co_await api_.get(QStringLiteral("/gimnasio/ejercicios"));
}

QCoro::Task<QJsonValue> RutinasApiService::crearEjercicio(QString nombre, std::optional<QString> grupo,
                                                          std::optional<FotoEjercicio> foto)
{
    QList<MultipartField> fields;
    MultipartField campoNombre;
    campoNombre.name = QStringLiteral("nombre");
    // Multipart parts carry bytes, so text fields are encoded as UTF-8 here.
    campoNombre.data = nombre.toUtf8();
    fields.append(campoNombre);
    if (grupo) {
        MultipartField campoGrupo;
        campoGrupo.name = QStringLiteral("grupo");
        campoGrupo.data = grupo->toUtf8();
        fields.append(campoGrupo);
    }
    if (foto) {
        MultipartField imagen;
        imagen.name = QStringLiteral("imagen");
        imagen.data = foto->bytes;
        // ApiClient cleans the name for the part header ("ejercicio.jpg" when nothing is left).
        imagen.fileName = foto->nombreArchivo.isEmpty() ? QStringLiteral("ejercicio.jpg") : foto->nombreArchivo;
        // The MIME type is detected from the photo's bytes, not from its file name, so a misnamed
        // file still gets the type of its content.
        imagen.contentType = QMimeDatabase().mimeTypeForData(foto->bytes).name().toLatin1();
        fields.append(imagen);
    }
    // This is the same path ejerciciosPropios lists with GET. Here POST creates an exercise from
    // the assembled parts.
    co_return co_await api_.postMultipart(QStringLiteral("/gimnasio/ejercicios"), fields);
}

QCoro::Task<QByteArray> RutinasApiService::imagenEjercicio(QString id)
{
    // getBytes returns the raw body instead of JSON, because the reply is the image itself.
    co_return co_await api_.getBytes(rutaEjercicio(id, QLatin1String("/imagen")));
}
