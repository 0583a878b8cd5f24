// The routine calls as the server sees them: paths, the routine body exactly,
// the own exercise's multipart form with and without group and photo, the
// photo's bytes, and replies turned into models.

#include "rutinas_fixture.h"

#include "core/network/api_error.h"
#include "support/test_registry.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Tests the routine repository against a scripted server, checking what goes out (method, escaped
// path, JSON body, multipart parts, empty query) and how replies become models or a ParseError.
// rutinaDeEjemplo supplies one routine with one catalogue item and one own item, and most optional
// fields are left unset. Create and update must both send it as the same JSON. partes splits a
// recorded multipart body into named parts so the own-exercise upload can be checked field by
// field. Each slot builds its own RutinasRepoFixture, queues the replies it expects, runs the
// repository task to completion with runTask, and then inspects the server's recorded requests in
// the order they arrived.
RutinaNueva rutinaDeEjemplo()
{
    RutinaNueva r;
    r.nombre = QStringLiteral("Fuerza 3 días");
    r.notas = QStringLiteral("Entrar en calor");
    RutinaItemModel a;
    a.dia = 1;
    a.nombre = QStringLiteral("Plancha");
    a.ejercicioCodigo = QStringLiteral("plank");
    a.grupo = QStringLiteral("Abdominales");
    a.series = 3;
    a.repeticiones = QStringLiteral("30 s");
    RutinaItemModel b;
    b.dia = 2;
    b.nombre = QStringLiteral("Remo en anillas");
    b.ejercicioId = QStringLiteral("e1");
    r.items = {a, b};
    return r;
}

// The parts of a multipart body: name → (filename or none, content type, data).
struct Parte {
    // Set only when the part's Content-Disposition has a filename, so a plain text field like
    // "nombre" leaves it empty.
    std::optional<QByteArray> archivo;
    QByteArray tipo;
    QByteArray datos;
};
// Walks the body from one boundary to the next, split each block into headers and data at the
// first blank line, and key the result by the field's name.
QMap<QByteArray, Parte> partes(const RecordedRequest& r)
{
    const QByteArray tipo = r.header("Content-Type");
    // The 9 skips "boundary=". Quotes are stripped, and the "--" prefix is added because each
    // delimiter in the body starts with it. For example, boundary="abc" gives "--abc".
    const QByteArray boundary = "--" + tipo.mid(tipo.indexOf("boundary=") + 9).replace("\"", "");
    QMap<QByteArray, Parte> out;
    qsizetype desde = r.body.indexOf(boundary);
    while (desde >= 0) {
        const qsizetype inicio = desde + boundary.size();
        // A boundary followed directly by "--" is the closing delimiter, so there are no more
        // parts.
        if (r.body.mid(inicio, 2) == "--") break;
        const qsizetype hasta = r.body.indexOf(boundary, inicio);
        // The first 2 bytes skipped are the CRLF after the delimiter, and the 4 removed from the
        // length cover that CRLF and the one before the next delimiter. For
        // "--b\r\nH\r\n\r\nD\r\n--b", the block is "H\r\n\r\nD".
        const QByteArray bloque = r.body.mid(inicio + 2, hasta - inicio - 4);  // without CRLF around
        const qsizetype fin = bloque.indexOf("\r\n\r\n");
        const QByteArray cabeceras = bloque.left(fin);
        Parte p;
        p.datos = bloque.mid(fin + 4);
        QByteArray nombre;
        for (const QByteArray& linea : cabeceras.split('\n')) {
            const QByteArray l = linea.trimmed();
            // 13 is the length of "content-type:". The header name is compared in lowercase, but
            // the value keeps its case.
            if (l.toLower().startsWith("content-type:")) p.tipo = l.mid(13).trimmed();
            if (l.toLower().startsWith("content-disposition:")) {
                // 6 is the length of name=" and the value runs up to the next quote. The first
                // name=" on the line is used.
                const qsizetype n = l.indexOf("name=\"") + 6;
                nombre = l.mid(n, l.indexOf('"', n) - n);
                const qsizetype f = l.indexOf("filename=\"");
                // 10 is the length of filename=". The filename is stored without its quotes.
                if (f >= 0) p.archivo = l.mid(f + 10, l.indexOf('"', f + 10) - f - 10);
            }
        }
        // QMap keeps its keys sorted, so the names come back in alphabetical order and not in the
        // order of the form.
        out.insert(nombre, p);
        // The next search starts at the following delimiter, which is then checked for the closing
        // "--".
        desde = hasta;
    }
    return out;
}

}  // namespace

class TestRutinasRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void delSocioYVer()
    {
        RutinasRepoFixture f;
        // The member id "s/1" must reach the server with its slash escaped as %2F, so that it
        // stays one path segment.
        f.server.enqueue(
            "GET", "/gimnasio/socios/s%2F1/rutinas",
            ScriptedReply::json(
                200, QJsonArray{rutinaJson("r1", "Fuerza", {itemJson(1, "A")}), rutinaJson("r2", "Cardio")}));
        f.server.enqueue("GET", "/gimnasio/rutinas/r1", ScriptedReply::json(200, rutinaJson("r1", "Fuerza")));
        const auto lista = runTask(f.repo.delSocio(QStringLiteral("s/1")));
        QCOMPARE(lista.size(), qsizetype(2));
        // Each element of the reply array is read as a full routine, including its items.
        QCOMPARE(lista[0].items.size(), qsizetype(1));
        QCOMPARE(runTask(f.repo.ver(QStringLiteral("r1"))).nombre, QStringLiteral("Fuerza"));
        QCOMPARE(f.server.requests().at(0).method, QByteArray("GET"));
        QCOMPARE(f.server.requests().at(0).apiPath(), QStringLiteral("/gimnasio/socios/s%2F1/rutinas"));
        QCOMPARE(f.server.requests().at(1).apiPath(), QStringLiteral("/gimnasio/rutinas/r1"));
    }

    // The same value is sent twice, once to create and once to update. The loop below requires
    // both bodies to be identical JSON.
    void crearYActualizarMandanElCuerpoExacto()
    {
        RutinasRepoFixture f;
        f.server.enqueue("POST", "/gimnasio/socios/s1/rutinas",
                         ScriptedReply::json(201, rutinaJson("r9", "Fuerza 3 días")));
        f.server.enqueue("PUT", "/gimnasio/rutinas/r9", ScriptedReply::json(200, rutinaJson("r9", "Fuerza 3 días")));
        QCOMPARE(runTask(f.repo.crear(QStringLiteral("s1"), rutinaDeEjemplo())).id, QStringLiteral("r9"));
        runTask(f.repo.actualizar(QStringLiteral("r9"), rutinaDeEjemplo()));
        // Every field of the body is present even when it is unset. Missing values go out as
        // explicit nulls and are never left out, and this holds for every item field too.
        const QJsonObject esperado{
            {"nombre", "Fuerza 3 días"},
            {"objetivo", QJsonValue::Null},
            {"notas", "Entrar en calor"},
            {"items",
             QJsonArray{
                 QJsonObject{{"dia", 1},
                             {"nombre", "Plancha"},
                             {"ejercicio_codigo", "plank"},
                             {"ejercicio_id", QJsonValue::Null},
                             {"grupo", "Abdominales"},
                             {"series", 3},
                             {"repeticiones", "30 s"},
                             {"peso", QJsonValue::Null},
                             {"descanso", QJsonValue::Null},
                             {"notas", QJsonValue::Null}},
                 QJsonObject{{"dia", 2},
                             {"nombre", "Remo en anillas"},
                             {"ejercicio_codigo", QJsonValue::Null},
                             {"ejercicio_id", "e1"},
                             {"grupo", QJsonValue::Null},
                             {"series", QJsonValue::Null},
                             {"repeticiones", QJsonValue::Null},
                             {"peso", QJsonValue::Null},
                             {"descanso", QJsonValue::Null},
                             {"notas", QJsonValue::Null}},
             }},
        };
        for (const RecordedRequest& r : f.server.requests()) {
            QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
            // QJsonObject equality compares keys and values regardless of order, so only the
            // content is checked.
            QCOMPARE(r.json().toObject(), esperado);
        }
        QCOMPARE(f.server.requests().at(0).method, QByteArray("POST"));
        QCOMPARE(f.server.requests().at(1).method, QByteArray("PUT"));
    }

    void ejerciciosPropiosEImagen()
    {
        RutinasRepoFixture f;
        f.server.enqueue("GET", "/gimnasio/ejercicios",
                         ScriptedReply::json(200, QJsonArray{propioJson("e1", "Remo", "Espalda", true)}));
        f.server.enqueue("GET", "/gimnasio/ejercicios/e1/imagen",
                         ScriptedReply::raw(200, QByteArray("\xFF\xD8\xFF-foto"), "image/jpeg"));
        const auto propios = runTask(f.repo.ejerciciosPropios());
        QCOMPARE(propios.size(), qsizetype(1));
        QVERIFY(propios[0].tieneImagen);
        QCOMPARE(runTask(f.repo.imagenEjercicio(QStringLiteral("e1"))), QByteArray("\xFF\xD8\xFF-foto"));
    }

    // Each row gives a group, photo bytes, the local file name and the filename the request must
    // carry. Empty values mean the part should not be sent.
    void crearEjercicioMultipart_data()
    {
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QByteArray>("foto");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QByteArray>("enviado");
        QTest::newRow("solo nombre") << QString() << QByteArray() << QString() << QByteArray();
        QTest::newRow("con grupo") << "Espalda" << QByteArray() << QString() << QByteArray();
        QTest::newRow("con foto") << QString() << QByteArray("\x89PNG\r\n\x1a\nfoto", 12) << "anillas.png"
                                  << QByteArray("anillas.png");
        // Trace: "C:\x\a\"b\r\n.jpg" loses everything up to the last backslash, which leaves
        // a"b\r\n.jpg. Then the quote and the CR and LF are removed, which gives "ab.jpg". Nothing
        // that could break the header survives.
        QTest::newRow("foto con nombre peligroso")
            << "Cardio" << QByteArray("\xFF\xD8\xFFjpeg") << "C:\\x\\a\"b\r\n.jpg" << QByteArray("ab.jpg");
        // Photo bytes without a local name are still sent, under the name "ejercicio.jpg".
        QTest::newRow("foto sin nombre") << QString() << QByteArray("\xFF\xD8\xFFjpeg") << QString()
                                         << QByteArray("ejercicio.jpg");
    }
    void crearEjercicioMultipart()
    {
        QFETCH(QString, grupo);
        QFETCH(QByteArray, foto);
        QFETCH(QString, archivo);
        QFETCH(QByteArray, enviado);
        RutinasRepoFixture f;
        f.server.enqueue("POST", "/gimnasio/ejercicios", ScriptedReply::json(201, propioJson("e5", "Remo en anillas")));
        // Empty strings in the row stand for "not given" and are turned into nullopt before the
        // call.
        const std::optional<QString> g = grupo.isEmpty() ? std::nullopt : std::optional<QString>(grupo);
        const std::optional<FotoEjercicio> fo
            = foto.isEmpty() ? std::nullopt : std::optional<FotoEjercicio>(FotoEjercicio{foto, archivo});
        QCOMPARE(runTask(f.repo.crearEjercicio(QStringLiteral("Remo en anillas"), g, fo)).id, QStringLiteral("e5"));
        const RecordedRequest& r = f.server.requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.apiPath(), QStringLiteral("/gimnasio/ejercicios"));
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        const auto p = partes(r);
        QStringList nombres;
        for (const QByteArray& n : p.keys()) nombres << QString::fromLatin1(n);
        QStringList esperadas{"nombre"};
        if (!grupo.isEmpty()) esperadas << "grupo";
        if (!foto.isEmpty()) esperadas << "imagen";
        // Sorted because partes returns its names in QMap key order, so the expected list must
        // match that order.
        std::sort(esperadas.begin(), esperadas.end());
        QCOMPARE(nombres, esperadas);
        QCOMPARE(p["nombre"].datos, QByteArray("Remo en anillas"));
        // The name is a plain field, so its part has no filename.
        QVERIFY(!p["nombre"].archivo);
        if (!grupo.isEmpty()) QCOMPARE(p["grupo"].datos, grupo.toUtf8());
        if (!foto.isEmpty()) {
            QCOMPARE(p["imagen"].datos, foto);
            QCOMPARE(p["imagen"].archivo, std::optional<QByteArray>(enviado));
            // The expected content type follows the photo's first bytes: image/png for the bytes
            // that start as in the "con foto" row and image/jpeg otherwise, whatever the file's
            // name says.
            QCOMPARE(p["imagen"].tipo, foto.startsWith("\x89PNG") ? QByteArray("image/png") : QByteArray("image/jpeg"));
        }
    }

    void enlaceYEliminar()
    {
        RutinasRepoFixture f;
        // Three replies are queued in the order the calls are made below. The third has no
        // "whatsapp" field.
        f.server.enqueue(
            "POST", "/gimnasio/rutinas/r%2F1/enlace",
            ScriptedReply::json(200,
                                QJsonObject{{"enlace", "https://x/rutina/t"}, {"whatsapp", "https://wa.me/?text=t"}}));
        // 204 with an empty body: eliminar must finish without trying to read a routine from it.
        f.server.enqueue("DELETE", "/gimnasio/rutinas/r%2F1", ScriptedReply::raw(204, {}, {}));
        f.server.enqueue("POST", "/gimnasio/rutinas/r2/enlace",
                         ScriptedReply::json(200, QJsonObject{{"enlace", "https://x/rutina/t"}}));
        const EnlaceModel e = runTask(f.repo.enlace(QStringLiteral("r/1")));
        QCOMPARE(e.enlace, QStringLiteral("https://x/rutina/t"));
        QCOMPARE(e.whatsapp, QStringLiteral("https://wa.me/?text=t"));
        runTask(f.repo.eliminar(QStringLiteral("r/1")));
        // Without "whatsapp" the reply is not a link.
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.enlace(QStringLiteral("r2"))));
        const auto& r = f.server.requests();
        QCOMPARE(r.at(0).method, QByteArray("POST"));
        QCOMPARE(r.at(0).apiPath(), QStringLiteral("/gimnasio/rutinas/r%2F1/enlace"));
        // Asking for the link sends no body. The routine id in the path is the only input.
        QVERIFY(r.at(0).body.isEmpty());
        QCOMPARE(r.at(1).method, QByteArray("DELETE"));
        QCOMPARE(r.at(1).apiPath(), QStringLiteral("/gimnasio/rutinas/r%2F1"));
        QVERIFY(r.at(1).body.isEmpty());
        // No call in this slot adds URL query parameters.
        for (const auto& q : r) QVERIFY(q.query.isEmpty());
    }

    void respuestaDeOtraFormaEsUnError()
    {
        RutinasRepoFixture f;
        // An object arrives where a list of routines is expected, so delSocio throws instead of
        // returning an empty list.
        f.server.enqueue("GET", "/gimnasio/socios/s1/rutinas", ScriptedReply::json(200, QJsonObject{{"data", 1}}));
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.delSocio(QStringLiteral("s1"))));
    }
};

// File-scope static constructed before main, which hands this class to RegisterTest.
static RegisterTest<TestRutinasRepository> registro;
#include "test_rutinas_repository.moc"
