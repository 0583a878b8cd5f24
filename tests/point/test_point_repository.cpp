// The card terminal's calls as the server sees them: every repository call's
// method, path (ids encoded as one segment), query and body, and what it
// reads from the reply.

#include "point_fixture.h"

#include "core/network/api_error.h"
#include "support/test_registry.h"

#include <QJsonDocument>
#include <QtTest>

#include <functional>

using namespace point_test;

// Every test builds a fresh PointBase and checks both what the repository returns and the requests
// its scripted server recorded.
class TestPointRepository : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Table-driven: each case scripts one reply for one method and path, runs one repository call,
    // and compares the returned value as text. It then checks every recorded request against the
    // expected method, path, query and body.
    void cadaLlamada()
    {
        struct Caso {
            const char* nombre;
            QByteArray metodo;
            // The path is compared already percent-encoded, so an id containing a slash, a space,
            // ".." or "?" must arrive as one escaped segment, never as extra path levels or a
            // query.
            QString ruta;  // as sent, encoding kept
            ScriptedReply respuesta;
            // Reducing each result to a QString lets all cases share one comparison; calls that
            // return nothing yield an empty string.
            std::function<QString(MercadoPagoRepository&)> llamar;  // what the call returned, as text
            QString query;
            // Compared byte for byte, key order included; empty means the request carried no body.
            QByteArray cuerpo;
            QString resultado;
        };
        const QList<Caso> casos{
            {"status", "GET", "/tenant/mercadopago/status", ScriptedReply::json(200, QJsonObject{{"connected", true}}),
             [](MercadoPagoRepository& r) { return QString::number(runTask(r.estaConectado())); }, "", "", "1"},
            {"connect", "POST", "/tenant/mercadopago/connect",
             ScriptedReply::json(200, QJsonObject{{"authorization_url", "https://auth.example/x"}}),
             [](MercadoPagoRepository& r) { return runTask(r.obtenerUrlDeConexion()); }, "", "",
             "https://auth.example/x"},
            {"disconnect", "POST", "/tenant/mercadopago/disconnect", ScriptedReply::json(200, QJsonObject{}),
             [](MercadoPagoRepository& r) {
                 runTask(r.desconectar());
                 return QString();
             },
             "", "", ""},
            {"devices", "GET", kDevices, dispositivos({"PAX_1", "NEWLAND_2"}, {"GERTEC_3"}),
             [](MercadoPagoRepository& r) {
                 // Both listings read the same devices reply. The first yields the integrated ids
                 // and the second yields the others, which are tagged "otro:" here so the joined
                 // text shows which list each id came from.
                 QStringList ids;
                 for (const auto& d : runTask(r.listarDispositivos())) ids << d.id;
                 for (const auto& d : runTask(r.listarDispositivosNoIntegrados())) ids << "otro:" + d.id;
                 return ids.join(',');
             },
             "", "", "PAX_1,NEWLAND_2,otro:GERTEC_3"},
            {"activar", "POST", "/tenant/mercadopago/devices/GERTEC%2F3%20x/modo-integrado",
             ScriptedReply::json(200, QJsonObject{}),
             [](MercadoPagoRepository& r) {
                 // The slash becomes %2F and the space %20, keeping the id a single path segment
                 // before /modo-integrado.
                 runTask(r.activarModoIntegrado("GERTEC/3 x"));
                 return QString();
             },
             "", "", ""},
            {"crear", "POST", kIntent, intent("pi-7"),
             [](MercadoPagoRepository& r) { return runTask(r.crearCobro("PAX_1", 150050)); }, "",
             R"({"device_id":"PAX_1","monto":150050})", "pi-7"},
            {"consultar", "GET", rutaIntent("pi%2F..%3F"), estado("FINISHED"),
             [](MercadoPagoRepository& r) { return QString::number(int(runTask(r.consultarEstado("pi/..?")))); }, "",
             "", QString::number(int(PointPaymentEstado::aprobado))},
            {"cancelar", "DELETE", rutaIntent("pi%2F1"), ScriptedReply::json(200, QJsonObject{}),
             [](MercadoPagoRepository& r) {
                 // Cancelling sends DELETE on the intent path, with the device id in a JSON body
                 // rather than in the path.
                 runTask(r.cancelarCobro("PAX_1", "pi/1"));
                 return QString();
             },
             "", R"({"device_id":"PAX_1"})", ""},
        };
        // always() answers every matching request, so a call that makes several requests, like the
        // two device listings, is checked request by request. A fresh PointBase keeps each case's
        // recording separate.
        for (const Caso& c : casos) {
            PointBase f;
            f.server.always(c.metodo, c.ruta, c.respuesta);
            const QString resultado = c.llamar(f.repo);
            QCOMPARE(resultado, c.resultado);
            // The case name is the failure message, so a call that sent nothing is identified.
            QVERIFY2(!f.server.requests().isEmpty(), c.nombre);
            for (const RecordedRequest& pedido : f.server.requests()) {
                QCOMPARE(pedido.method, c.metodo);
                QCOMPARE(pedido.apiPath(), c.ruta);
                QCOMPARE(pedido.query, c.query);
                QCOMPARE(pedido.body, c.cuerpo);
            }
        }
    }

    // Filters become query parameters in a fixed order: page always first, estado only when given,
    // sin_venta=1 only when set.
    void listarCobrosConSusFiltros_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("pagina");
        QTest::addColumn<bool>("sinVenta");
        QTest::addColumn<QString>("query");
        QTest::newRow("todos") << QString() << 1 << false << "page=1";
        QTest::newRow("aprobados, página 3") << "aprobado" << 3 << false << "page=3&estado=aprobado";
        QTest::newRow("sin venta") << QString() << 1 << true << "page=1&sin_venta=1";
    }
    void listarCobrosConSusFiltros()
    {
        QFETCH(QString, estado);
        QFETCH(int, pagina);
        QFETCH(bool, sinVenta);
        QFETCH(QString, query);
        PointBase f;
        const QJsonObject cobro{{"id", "c-1"}, {"monto", 1000}, {"estado", "aprobado"}, {"terminal_id", "T1"}};
        f.server.always(
            "GET", kCobros,
            ScriptedReply::json(
                200,
                QJsonObject{{"data", QJsonArray{cobro}}, {"current_page", pagina}, {"last_page", 4}, {"total", 61}}));
        // An empty estado column stands for no filter and is passed as nullopt.
        const std::optional<QString> filtro = estado.isEmpty() ? std::nullopt : std::optional<QString>(estado);
        const auto pag = runTask(f.repo.listarCobros(filtro, pagina, sinVenta));
        QCOMPARE(pag.data.size(), 1);
        // currentPage and lastPage are read from current_page and last_page; total is not checked
        // here.
        QCOMPARE(pag.currentPage, pagina);
        QCOMPARE(pag.lastPage, 4);
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests()[0].method, QByteArray("GET"));
        QCOMPARE(f.server.requests()[0].query, query);
    }

    // A 201 with an empty payment_intent_id, or devices sent as text instead of a list, must raise
    // ParseError. A 503 raises ApiError instead, which keeps a malformed answer distinct from a
    // failing server.
    void respuestasQueNoSirven()
    {
        PointBase f;
        f.server.always("POST", kIntent, ScriptedReply::json(201, QJsonObject{{"payment_intent_id", ""}}));
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.crearCobro("T1", 100)));
        f.server.always("GET", kDevices, ScriptedReply::json(200, QJsonObject{{"devices", "PAX"}}));
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.listarDispositivos()));
        f.server.always("GET", kDevices, falla(503));
        QVERIFY_THROWS_EXCEPTION(ApiError, runTask(f.repo.listarDispositivos()));
    }
};

static RegisterTest<TestPointRepository> registerTestPointRepository;
#include "test_point_repository.moc"
