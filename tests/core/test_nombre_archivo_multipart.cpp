// The file name an upload sends in its part header: never able to break or
// inject into that header, whatever the chosen file is called.

#include "core/network/api_client.h"
#include "core/network/nombre_archivo_multipart.h"
#include "support/coro_test.h"
#include "support/scripted_server.h"
#include "support/test_registry.h"

#include <QJsonObject>
#include <QtTest>

// Checks nombreArchivoMultipart in two ways: directly against a table of names, and end to end
// through a multipart upload whose raw body the scripted server records.
class TestNombreArchivoMultipart : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a chosen file name with the name expected in the part header. The rows expect
    // that folders of either path style are dropped, double quotes and control characters (tab,
    // CR, LF, U+0001, U+007F, U+0085, U+2028) are removed, accents stay, and outer spaces are
    // trimmed. Any input left with no name falls back to "ejercicio.jpg".
    void limpia_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("enviado");

        QTest::newRow("plain") << "sentadilla.jpg"
                               << "sentadilla.jpg";
        QTest::newRow("windows path") << R"(C:\Users\Ana\Fotos\remo.png)"
                                      << "remo.png";
        QTest::newRow("unix path") << "/home/ana/fotos/prensa.jpeg"
                                   << "prensa.jpeg";
        QTest::newRow("double quotes") << R"(mi "mejor" foto.jpg)"
                                       << "mi mejor foto.jpg";
        // Without removing the quote, CR and LF, this name would close the filename value and
        // start a header line of its own; only the harmless text stays, joined to the name.
        QTest::newRow("header injection") << "a.jpg\"\r\nX-Inyectado: 1"
                                          << "a.jpgX-Inyectado: 1";
        QTest::newRow("tab and other controls") << QStringLiteral("pe\tsa\u0001\u007F\u0085.jpg") << "pesa.jpg";
        QTest::newRow("unicode line separator") << QStringLiteral("foto\u2028.jpg") << "foto.jpg";
        QTest::newRow("accents kept") << "Ñandú en acción.jpg"
                                      << "Ñandú en acción.jpg";
        QTest::newRow("spaces trimmed") << "  banco.jpg  "
                                        << "banco.jpg";
        QTest::newRow("empty") << ""
                               << "ejercicio.jpg";
        QTest::newRow("only quotes") << "\"\""
                                     << "ejercicio.jpg";
        QTest::newRow("only a folder") << "fotos/"
                                       << "ejercicio.jpg";
        // Once the folders are taken off, nothing usable is left, so the expected result is the
        // same fallback as an empty name.
        QTest::newRow("dot dot") << "../.."
                                 << "ejercicio.jpg";
        QTest::newRow("only controls") << "\r\n\t"
                                       << "ejercicio.jpg";
    }

    void limpia()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, enviado);
        QCOMPARE(nombreArchivoMultipart(nombre), enviado);
    }

    void laSubidaEnviaElNombreLimpio()
    {
        ScriptedServer server;
        server.always("POST", "/gimnasio/ejercicios", ScriptedReply::json(201, QJsonObject{}));
        ApiClient client(server.baseUrl());
        // The "nombre" part has no file name or content type, so its header must carry only name=.
        // The "imagen" part carries a Windows path with a quote and a CRLF that must arrive
        // reduced to "remoX: 1.jpg".
        runTask(client.postMultipart(
            "/gimnasio/ejercicios",
            {{"nombre", "Remo", {}, {}},
             {"imagen", QByteArray("\xFF\xD8\xFF-jpeg"), "C:\\fotos\\re\"mo\r\nX: 1.jpg", "image/jpeg"}}));
        const QByteArray body = server.requests().at(0).body;
        QVERIFY(body.contains("Content-Disposition: form-data; name=\"imagen\"; filename=\"remoX: 1.jpg\"\r\n"));
        // A CRLF followed by "X: 1" anywhere in the body would mean the injected text became a
        // header line of its own.
        QVERIFY(!body.contains("\r\nX: 1"));
        QVERIFY(body.contains("form-data; name=\"nombre\"\r\n"));
    }
};

static RegisterTest<TestNombreArchivoMultipart> registerTestNombreArchivoMultipart;
#include "test_nombre_archivo_multipart.moc"
