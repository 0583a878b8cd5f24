// Electronic invoicing on the wire: the three calls (method, path, query,
// headers, body), what the repository makes of the replies, and the
// invoicing state that keeps a success but never a failure.

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "providers/arca_providers.h"
#include "services/arca_repository.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"
#include "support/test_registry.h"

#include <QJsonObject>
#include <QtTest>

namespace {

// Builds a fresh platform, scripted server and app scope for each test, so the saved invoicing
// state and the request log never carry over from one test to the next.
struct Banco {
    FakePlatform plataforma;
    ScriptedServer server;
    AppScope scope{*plataforma.platform(), server.baseUrl()};
    ArcaRepository& repo = arcaRepositoryProvider(scope);

    // With this token every request must carry "Bearer tok-1", which sinCuerpo checks.
    Banco() { scope.get<ApiClient>().setToken(QStringLiteral("tok-1")); }
};

// An authorised voucher whose amounts add up: 10000 net plus 2100 VAT gives the 12100 total.
const QJsonObject kComprobante{{"id", "c-1"},
                               {"estado", "autorizado"},
                               {"letra", "A"},
                               {"tipo", 1},
                               {"punto_venta", 2},
                               {"importe_total", 12100},
                               {"importe_neto", 10000},
                               {"importe_iva", 2100},
                               {"numero", 123},
                               {"numero_completo", "00002-00000123"},
                               {"cae", "75123456789012"}};

// Both POST calls send no body, so besides an empty body and query there must be no Content-Type
// header; the bearer token and the JSON Accept header are still required.
void sinCuerpo(const RecordedRequest& r, const char* metodo, const QString& path)
{
    QCOMPARE(r.method, QByteArray(metodo));
    QCOMPARE(r.path, path);
    QCOMPARE(r.query, QString());
    QCOMPARE(r.body, QByteArray());
    QVERIFY(!r.hasHeader("Content-Type"));
    QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-1"));
    QCOMPARE(r.header("Accept"), QByteArray("application/json"));
}

}  // namespace

class TestArcaRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void estado()
    {
        Banco b;
        // The route is scripted without the /gestion/api prefix that the recorded request path
        // carries.
        b.server.always("GET", "/arca/estado",
                        ScriptedReply::json(200,
                                            QJsonObject{{"activo", true},
                                                        {"ambiente", "homologacion"},
                                                        {"condicion_iva", "responsable_inscripto"},
                                                        {"razon_social", "Gimnasio Atlas SRL"},
                                                        {"cuit", "20287654325"}}));
        const ArcaEstado e = runTask(b.repo.estado());
        QVERIFY(e.activo);
        // An "homologacion" environment counts as a test environment.
        QVERIFY(e.esPrueba());
        QCOMPARE(e.razonSocial, QStringLiteral("Gimnasio Atlas SRL"));
        sinCuerpo(b.server.requests().at(0), "GET", QStringLiteral("/gestion/api/arca/estado"));
    }

    void facturarSinCuerpo()
    {
        Banco b;
        // The sale id "v/1" reaches the server as "v%2F1", so its slash stays inside one path
        // segment instead of adding a segment.
        b.server.always("POST", "/ventas/v%2F1/facturar", ScriptedReply::json(200, kComprobante));
        const ComprobanteArcaModel c = runTask(b.repo.facturar(QStringLiteral("v/1")));
        QVERIFY(c.autorizado());
        QCOMPARE(c.numeroCompleto, QStringLiteral("00002-00000123"));
        sinCuerpo(b.server.requests().at(0), "POST", QStringLiteral("/gestion/api/ventas/v%2F1/facturar"));
    }

    void enlaceSinCuerpo()
    {
        Banco b;
        b.server.always("POST", "/ventas/v-1/factura/enlace",
                        ScriptedReply::json(200,
                                            QJsonObject{{"enlace", "http://127.0.0.1/publico/facturas/t"},
                                                        {"whatsapp", "https://wa.me/?text=Hola"}}));
        // Both fields of the link reply come back as the server sent them.
        const EnlaceFactura e = runTask(b.repo.enlaceFactura(QStringLiteral("v-1")));
        QCOMPARE(e.enlace, QStringLiteral("http://127.0.0.1/publico/facturas/t"));
        QCOMPARE(e.whatsapp, QStringLiteral("https://wa.me/?text=Hola"));
        sinCuerpo(b.server.requests().at(0), "POST", QStringLiteral("/gestion/api/ventas/v-1/factura/enlace"));
    }

    void respuestasIlegibles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("respuesta");
        // Each row answers 200, so any failure comes from reading the body: a voucher without its
        // letter, an array where an object is expected, and a link reply without its WhatsApp
        // text.
        QTest::newRow("facturar sin letra") << "/ventas/v-1/facturar" << QJsonValue(QJsonObject{{"id", "c"}});
        QTest::newRow("facturar lista") << "/ventas/v-1/facturar" << QJsonValue(QJsonArray{});
        QTest::newRow("enlace sin whatsapp")
            << "/ventas/v-1/factura/enlace" << QJsonValue(QJsonObject{{"enlace", "http://x"}});
    }
    void respuestasIlegibles()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, respuesta);
        Banco b;
        b.server.always("POST", path, ScriptedReply::json(200, respuesta));
        // The path picks which of the two calls receives the scripted reply.
        if (path.endsWith("facturar"))
            QVERIFY_THROWS_EXCEPTION(ParseError, runTask(b.repo.facturar(QStringLiteral("v-1"))));
        else QVERIFY_THROWS_EXCEPTION(ParseError, runTask(b.repo.enlaceFactura(QStringLiteral("v-1"))));
    }

    // A 422 must reach the caller as an ApiError that keeps the status and the server's message,
    // rather than turning into an empty voucher.
    void rechazoDelServidorLlegaAlLlamador()
    {
        Banco b;
        b.server.always(
            "POST", "/ventas/v-1/facturar",
            ScriptedReply::json(422, QJsonObject{{"message", "La venta está anulada: no se puede facturar."}}));
        try {
            runTask(b.repo.facturar(QStringLiteral("v-1")));
            QFAIL("facturar should fail");
        } catch (const ApiError& e) {
            QCOMPARE(e.status(), 422);
            QCOMPARE(mensajeGeneral(e), QStringLiteral("La venta está anulada: no se puede facturar."));
        }
    }

    // A failed read counts as off for that read only; the next reader asks
    // again, and a success is kept for every later reader.
    void estadoNoGuardaUnaFalla()
    {
        Banco b;
        // Queued replies are used in order: the first read gets the 500, the next one the 200.
        b.server.enqueue("GET", "/arca/estado", ScriptedReply::json(500, QJsonObject{{"message", "caído"}}));
        b.server.enqueue("GET", "/arca/estado", ScriptedReply::json(200, QJsonObject{{"activo", true}}));
        ArcaEstadoProvider& estado = arcaEstadoProvider(b.scope);
        QCOMPARE(runTask(estado.leer()).activo, false);
        // The failure is answered as off but is not kept as the saved state.
        QVERIFY(!estado.guardado());
        QCOMPARE(runTask(estado.leer()).activo, true);
        QCOMPARE(runTask(estado.leer()).activo, true);
        // Two requests for three reads: the third is served from the saved success.
        QCOMPARE(b.server.requests().size(), 2);
        QVERIFY(estado.guardado());
    }

    void estadoSinRespuestaCuentaComoApagado()
    {
        Banco b;
        // A dropped connection, with no status at all, also reads as off.
        b.server.enqueue("GET", "/arca/estado", ScriptedReply::drop());
        QCOMPARE(runTask(arcaEstadoProvider(b.scope).leer()).activo, false);
    }

    void lectoresSimultaneosCompartenLaLectura()
    {
        Banco b;
        b.server.always("GET", "/arca/estado", ScriptedReply::json(200, QJsonObject{{"activo", true}}));
        ArcaEstadoProvider& estado = arcaEstadoProvider(b.scope);
        // Both reads are started before either runs, so they must share one request, as the count
        // below shows.
        auto primero = estado.leer();
        auto segundo = estado.leer();
        QVERIFY(runTask(std::move(primero)).activo);
        QVERIFY(runTask(std::move(segundo)).activo);
        QCOMPARE(b.server.requests().size(), 1);
    }
};

// A static instance adds the class to the test registry when the program starts.
static RegisterTest<TestArcaRepository> registro;

#include "test_arca_repository.moc"
