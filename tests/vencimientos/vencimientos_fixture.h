/*
 * Builds JSON objects shaped like the server's replies for expirations, absentees and the member
 * import report. It decodes a recorded multipart/form-data body back into its parts, and wires a
 * VencimientosRepository over its API service on RepoBase's api. Tests hand the builders' objects
 * to ScriptedReply::json and read the requests back with partesDe. Fields the tests never vary,
 * such as dni, service and due date, get fixed values.
 */
#pragma once
// Expirations, absentees and the members' import over the scripted server:
// replies as the server sends them, the repository with its API service, and
// the parts of a multipart body as sent.

#include "services/vencimientos_api_service.h"
#include "services/vencimientos_repository.h"
#include "support/repo_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

// dias becomes dias_restantes, where 0 is due today and a negative value is already expired.
// whatsapp and aviso default to JSON null, meaning no link and no sent notice.
inline QJsonObject vencimientoJson(const QString& id, const QString& nombre, qint64 dias,
                                   QJsonValue whatsapp = QJsonValue::Null, QJsonValue aviso = QJsonValue::Null)
{
    return QJsonObject{{"socio_id", id},           {"nombre", nombre},
                       {"dni", "30111222"},        {"servicio", "Pase libre mensual"},
                       {"vence", "2026-03-12"},    {"dias_restantes", dias},
                       {"whatsapp_url", whatsapp}, {"aviso_whatsapp_at", aviso}};
}

// porVencer and vencidos go into resumen regardless of data's length, so a reply can claim 7
// expired while listing one row.
inline QJsonObject vencimientosJson(const QJsonArray& data, int porVencer, int vencidos, int avisoDias = 5,
                                    int diasVencidos = 30)
{
    return QJsonObject{
        {"data", data},
        {"resumen", QJsonObject{{"por_vencer", porVencer}, {"vencidos", vencidos}}},
        {"aviso_dias", avisoDias},
        {"dias_vencidos", diasVencidos},
    };
}

// ultima defaults to a fixed date; pass QJsonValue::Null for a member with no recorded visit.
inline QJsonObject ausenteJson(const QString& id, const QString& nombre, qint64 dias,
                               QJsonValue ultima = QStringLiteral("2026-02-20"), QJsonValue whatsapp = QJsonValue::Null)
{
    return QJsonObject{{"socio_id", id},       {"nombre", nombre},        {"servicio", "3 veces por semana"},
                       {"dias_ausente", dias}, {"ultima_visita", ultima}, {"whatsapp_url", whatsapp}};
}

inline QJsonObject ausentesJson(const QJsonArray& data)
{
    // total is always the array length.
    return QJsonObject{{"data", data}, {"total", data.size()}};
}

// cantidadErrores is sent as given and is separate from listados, which builds that many errores
// with fila 2, 3 and so on. So informeJson(2, 1, 0, 5, 1) claims 5 errors but lists one.
// cantidadAvisos sets both the count and the avisos list, with fila starting at 3.
inline QJsonObject informeJson(int nuevos, int conServicio, int yaExistian, int cantidadErrores = 0, int listados = 0,
                               int cantidadAvisos = 0)
{
    QJsonArray errores;
    for (int i = 0; i < listados; ++i) errores.append(QJsonObject{{"fila", i + 2}, {"motivo", "Falta el DNI."}});
    QJsonArray avisos;
    for (int i = 0; i < cantidadAvisos; ++i)
        avisos.append(
            QJsonObject{{"fila", i + 3}, {"motivo", "No encontramos el servicio «Yoga», se carga sin servicio."}});
    return QJsonObject{{"nuevos", nuevos},          {"con_servicio", conServicio},
                       {"ya_existian", yaExistian}, {"cantidad_errores", cantidadErrores},
                       {"errores", errores},        {"cantidad_avisos", cantidadAvisos},
                       {"avisos", avisos}};
}

// One part of a multipart/form-data body: its Content-Disposition's name and
// filename, and its bytes.
struct ParteMultipart {
    QByteArray nombre;
    QByteArray archivo;  // empty for a plain field
    QByteArray datos;
};

// Walks the body from one separator line to the next. It returns an empty list when the
// content-type has no boundary parameter.
inline QList<ParteMultipart> partesDe(const RecordedRequest& r)
{
    QList<ParteMultipart> partes;
    const QByteArray tipo = r.header("content-type");
    const qsizetype en = tipo.indexOf("boundary=");
    if (en < 0) return partes;
    // 9 is the length of "boundary="; the rest of the header is the boundary.
    QByteArray limite = tipo.mid(en + 9);
    // A quoted boundary loses its first and last characters.
    if (limite.startsWith('"')) limite = limite.mid(1, limite.size() - 2);
    const QByteArray separador = "--" + limite;
    qsizetype pos = r.body.indexOf(separador);
    while (pos >= 0) {
        const qsizetype inicio = pos + separador.size();
        // A separator followed by "--" closes the body, so the loop stops there.
        if (r.body.mid(inicio, 2) == "--") break;
        // A part ends at CRLF plus the next separator. That CRLF belongs to the delimiter, so
        // datos keeps its own trailing CRLF, as the import test's file bytes ending in "\r\n"
        // require.
        const qsizetype siguiente = r.body.indexOf("\r\n" + separador, inicio);
        if (siguiente < 0) break;
        // The +2 skips the CRLF that ends the separator line.
        const QByteArray parte = r.body.mid(inicio + 2, siguiente - inicio - 2);
        // Headers end at the first blank line, and datos is everything after those four bytes.
        const qsizetype finCabeceras = parte.indexOf("\r\n\r\n");
        const QByteArray cabeceras = parte.left(finCabeceras);
        ParteMultipart p;
        p.datos = parte.mid(finCabeceras + 4);
        const auto valor = [&](const QByteArray& clave) {
            // Looks for key=" in the headers; the key "; name" includes its separator so it cannot
            // match inside "filename".
            const qsizetype i = cabeceras.indexOf(clave + "=\"");
            if (i < 0) return QByteArray();
            const qsizetype desde = i + clave.size() + 2;
            // The value runs up to the next quote.
            return cabeceras.mid(desde, cabeceras.indexOf('"', desde) - desde);
        };
        p.nombre = valor("; name");
        p.archivo = valor("filename");
        partes.append(p);
        // The +2 moves past the CRLF onto the next separator.
        pos = siguiente + 2;
    }
    return partes;
}

// Members initialize in declaration order, so vencimientosApi exists before repo is built from it.
struct VencimientosRepoFixture : RepoBase {
    VencimientosApiService vencimientosApi{api};
    VencimientosRepository repo{vencimientosApi};
};
