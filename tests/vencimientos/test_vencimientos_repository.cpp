// The calls of expirations, absentees, the WhatsApp connection and the
// members' import and export, exactly as sent, and their replies read.

#include "vencimientos_fixture.h"

#include "core/network/api_error.h"
#include "support/test_registry.h"

#include <QtTest>

// Each slot builds a fresh VencimientosRepoFixture, scripts the reply with server.always, and runs
// the repository call to completion through runTask. It then checks both the parsed model and the
// first recorded request, so a wrong method, path, query or body fails even when parsing is right.
class TestVencimientosRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once per state constant, so the expected query is built from whatever string each
    // constant holds rather than from a literal.
    void listarPideElEstado_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::newRow("por vencer") << VencimientosRepository::kPorVencer;
        QTest::newRow("vencidos") << VencimientosRepository::kVencidos;
    }
    void listarPideElEstado()
    {
        QFETCH(QString, estado);
        VencimientosRepoFixture f;
        f.server.always("GET", "/gimnasio/vencimientos",
                        ScriptedReply::json(200, vencimientosJson(QJsonArray{vencimientoJson("s1", "Ana", 2)}, 1, 4)));
        // vencimientosJson(data, 1, 4) puts 4 only in resumen.vencidos, so m.vencidos equal to 4
        // shows the count is read from the summary and not from the single row in data.
        const VencimientosModel m = runTask(f.repo.listar(estado));
        QCOMPARE(m.data.size(), qsizetype(1));
        QCOMPARE(m.vencidos, qint64(4));
        const RecordedRequest& r = f.server.requests().at(0);
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.apiPath(), QStringLiteral("/gimnasio/vencimientos"));
        // The query must be exactly "estado=" plus the constant, with no other parameters added.
        QCOMPARE(r.query, QStringLiteral("estado=") + estado);
        // A GET must carry no body; an empty QByteArray shows nothing was serialized into it.
        QCOMPARE(r.body, QByteArray());
    }

    void ausentesPideLosDias()
    {
        VencimientosRepoFixture f;
        f.server.always(
            "GET", "/gimnasio/ausentes",
            ScriptedReply::json(200, ausentesJson(QJsonArray{ausenteJson("s1", "Ana", 40, QJsonValue::Null)})));
        // The day count passed to ausentes becomes the query value, so 30 must yield exactly
        // "dias=30".
        const AusentesModel m = runTask(f.repo.ausentes(30));
        // ausentesJson sets total to the array length, so one absentee gives 1.
        QCOMPARE(m.total, qint64(1));
        QCOMPARE(m.data[0].diasAusente, qint64(40));
        // ultima_visita is JSON null in the reply, so the model's ultimaVisita must come back
        // empty rather than as some default date.
        QVERIFY(!m.data[0].ultimaVisita);
        const RecordedRequest& r = f.server.requests().at(0);
        QCOMPARE(r.apiPath(), QStringLiteral("/gimnasio/ausentes"));
        QCOMPARE(r.query, QStringLiteral("dias=30"));
    }

    // Pins that only a JSON boolean true counts as connected: the number 1 and a missing key both
    // give false.
    void whatsappConectado_data()
    {
        QTest::addColumn<QJsonValue>("habilitado");
        QTest::addColumn<bool>("conectado");
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("false") << QJsonValue(false) << false;
        QTest::newRow("1 no es true") << QJsonValue(1) << false;
        QTest::newRow("ausente") << QJsonValue() << false;
    }
    void whatsappConectado()
    {
        QFETCH(QJsonValue, habilitado);
        QFETCH(bool, conectado);
        VencimientosRepoFixture f;
        // conectado_at is always present as null; whatsapp_enabled is inserted only for a defined
        // value, so the "ausente" row sends an object without that key.
        QJsonObject reply{{"conectado_at", QJsonValue::Null}};
        if (!habilitado.isUndefined()) reply.insert("whatsapp_enabled", habilitado);
        f.server.always("GET", "/tenant/whatsapp", ScriptedReply::json(200, reply));
        QCOMPARE(runTask(f.repo.whatsappConectado()), conectado);
        QCOMPARE(f.server.requests().at(0).method, QByteArray("GET"));
        QCOMPARE(f.server.requests().at(0).apiPath(), QStringLiteral("/tenant/whatsapp"));
    }

    void linkDeConexionSinCuerpo()
    {
        VencimientosRepoFixture f;
        f.server.always("POST", "/tenant/whatsapp/embedded-signup-link",
                        ScriptedReply::json(200, QJsonObject{{"url", "https://example.com/conectar/abc"}}));
        // The link is fetched with a POST, and its url field is returned unchanged.
        QCOMPARE(runTask(f.repo.linkConexionWhatsapp()), QStringLiteral("https://example.com/conectar/abc"));
        const RecordedRequest& r = f.server.requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        // The POST must send an empty body.
        QCOMPARE(r.body, QByteArray());
        // The second always() on the same route must take over from the first, since the next call
        // expects the reply without url.
        f.server.always("POST", "/tenant/whatsapp/embedded-signup-link", ScriptedReply::json(200, QJsonObject{}));
        // A reply without url must raise ParseError instead of returning an empty string.
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.linkConexionWhatsapp()));
    }

    void importarSubeArchivoYSimulacion_data()
    {
        QTest::addColumn<bool>("simular");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("enviado");
        QTest::addColumn<QByteArray>("valor");
        QTest::newRow("vista previa") << true << "socios.xlsx" << QByteArray("socios.xlsx") << QByteArray("1");
        // The space in "Mis socios.csv" is kept, so cleaning the name removes only the path, the
        // quotes and the line breaks. simular true is sent as "1" and false as "0".
        QTest::newRow("importación") << false << "Mis socios.csv" << QByteArray("Mis socios.csv") << QByteArray("0");
        // The chosen name is outside input: only its base name, without quotes or line breaks.
        QTest::newRow("nombre con ruta y comillas")
            << true << "C:\\planillas\\so\"cios\r\n.csv" << QByteArray("socios.csv") << QByteArray("1");
    }
    void importarSubeArchivoYSimulacion()
    {
        QFETCH(bool, simular);
        QFETCH(QString, nombre);
        QFETCH(QByteArray, enviado);
        QFETCH(QByteArray, valor);
        VencimientosRepoFixture f;
        f.server.always("POST", "/gimnasio/socios/importar", ScriptedReply::json(200, informeJson(2, 1, 0)));
        // The bytes start with a UTF-8 byte order mark and use CRLF and ';', so an exact match
        // proves the file is forwarded without re-encoding.
        const QByteArray bytes("\xEF\xBB\xBFnombre;dni\r\nAna;30111222\r\n");
        const ImportacionSociosModel m = runTask(f.repo.importarSocios(bytes, nombre, simular));
        QCOMPARE(m.nuevos, qint64(2));
        const RecordedRequest& r = f.server.requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.apiPath(), QStringLiteral("/gimnasio/socios/importar"));
        // The request must be multipart with a boundary that partesDe can read from this header.
        QVERIFY(r.header("content-type").startsWith("multipart/form-data; boundary="));
        // Exactly two parts are expected: first the file under name "archivo" with the cleaned
        // file name, then a plain field "simular" with no filename.
        const QList<ParteMultipart> partes = partesDe(r);
        QCOMPARE(partes.size(), qsizetype(2));
        QCOMPARE(partes[0].nombre, QByteArray("archivo"));
        QCOMPARE(partes[0].archivo, enviado);
        QCOMPARE(partes[0].datos, bytes);
        QCOMPARE(partes[1].nombre, QByteArray("simular"));
        QCOMPARE(partes[1].archivo, QByteArray());
        QCOMPARE(partes[1].datos, valor);
    }

    void exportarLeeBytes_data()
    {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("csv") << QByteArray("\xEF\xBB\xBFnombre;dni\r\n'=1;2\r\n");
        QTest::newRow("sin cuerpo") << QByteArray();
    }
    // The export returns the raw reply body as is: the BOM, the apostrophe before "=1" and an
    // empty body all come back byte for byte.
    void exportarLeeBytes()
    {
        QFETCH(QByteArray, cuerpo);
        VencimientosRepoFixture f;
        // A raw text/csv reply is used rather than JSON, so the call must not try to parse it.
        f.server.always("GET", "/gimnasio/socios/exportar", ScriptedReply::raw(200, cuerpo, "text/csv"));
        QCOMPARE(runTask(f.repo.exportarSocios()), cuerpo);
        QCOMPARE(f.server.requests().at(0).method, QByteArray("GET"));
        QCOMPARE(f.server.requests().at(0).apiPath(), QStringLiteral("/gimnasio/socios/exportar"));
        // The export sends no query string.
        QCOMPARE(f.server.requests().at(0).query, QString());
    }
};

static RegisterTest<TestVencimientosRepository> registerTestVencimientosRepository;
#include "test_vencimientos_repository.moc"
