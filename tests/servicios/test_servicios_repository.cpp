// The calls of services and memberships as the server sees them: the list
// with and without "todos", POST for a new service and PUT for an existing
// one with the body of each price case, the sale body (all strings, the
// terminal reference only when there is one), and the three action paths.

#include "servicios_fixture.h"

#include "core/network/api_error.h"
#include "support/test_registry.h"

#include <QJsonDocument>
#include <QtTest>

// Each slot builds a fresh ServiciosRepoFixture, drives its repository against the fixture's
// scripted server and then reads back the recorded requests. The checks therefore cover what is
// sent over the wire (verb, path, query, body and headers) as well as the models parsed from the
// replies.
class TestServiciosRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listarConYSinTodos()
    {
        ServiciosRepoFixture f;
        const QJsonArray lista{servicioJson("s1", "Pase libre mensual"),
                               servicioJson("s2", "Musculación 8 clases", 1600000, 8, "total", false)};
        // Registered with always rather than enqueue, so the same list answers both listar calls
        // below.
        f.server.always("GET", "/gimnasio/servicios", ScriptedReply::json(200, lista));
        const auto todos = runTask(f.repo.listar(true));
        QCOMPARE(todos.size(), qsizetype(2));
        // The second item was built with a limit of 8 and as inactive. value_or(-1) turns a
        // missing limit into a failed comparison instead of an exception.
        QCOMPARE(todos[1].limiteIngresos.value_or(-1), qint64(8));
        QVERIFY(!todos[1].activo);
        runTask(f.repo.listar(false));
        const auto pedidos = f.server.requestsTo("/gimnasio/servicios");
        QCOMPARE(pedidos[0].method, QByteArray("GET"));
        QCOMPARE(pedidos[0].query, QStringLiteral("todos=1"));
        QCOMPARE(pedidos[1].query, QString());
    }

    // Both rows fill the same entry except for the price and the limit switch. Ingresos "8" and
    // periodo "semana" are filled in both rows, so the first row shows that an unchecked limitar
    // sends null for both fields whatever they hold. Prices go out in cents: "1500,50" becomes
    // 150050 and "1500.00" becomes 150000. The name " Pilates " arrives trimmed.
    void guardarNuevoEsPostYExistenteEsPut_data()
    {
        QTest::addColumn<QString>("precio");
        QTest::addColumn<bool>("limitar");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("coma decimal, sin límite")
            << "1500,50" << false
            << QByteArray(R"({"activo":true,"duracion_cantidad":1,"duracion_unidad":"meses","limite_ingresos":null,)"
                          R"("limite_periodo":null,"nombre":"Pilates","precio":150050})");
        QTest::newRow("como se muestra, con límite")
            << "1500.00" << true
            << QByteArray(R"({"activo":true,"duracion_cantidad":1,"duracion_unidad":"meses","limite_ingresos":8,)"
                          R"("limite_periodo":"semana","nombre":"Pilates","precio":150000})");
    }
    void guardarNuevoEsPostYExistenteEsPut()
    {
        QFETCH(QString, precio);
        QFETCH(bool, limitar);
        QFETCH(QByteArray, cuerpo);
        ServiciosRepoFixture f;
        // One reply is queued per route. The id a/b has to be percent-encoded in the path, so its
        // PUT is scripted at a%2Fb.
        f.server.enqueue("POST", "/gimnasio/servicios", ScriptedReply::json(201, servicioJson("s9", "Pilates")));
        f.server.enqueue("PUT", "/gimnasio/servicios/a%2Fb", ScriptedReply::json(200, servicioJson("a/b", "Pilates")));
        ServicioFormEntrada e;
        e.nombre = QStringLiteral(" Pilates ");
        e.precio = precio;
        e.duracion = QStringLiteral("1");
        e.limitar = limitar;
        e.ingresos = QStringLiteral("8");
        e.periodo = QStringLiteral("semana");
        // std::get throws if validarServicio returns anything but a ServicioBorrador, so an entry
        // that fails validation stops the test here.
        const ServicioBorrador b = std::get<ServicioBorrador>(validarServicio(e));
        // No id means a new service and a POST to the collection. An id means a PUT to that id,
        // with its '/' encoded as %2F.
        runTask(f.repo.guardar(std::nullopt, b));
        runTask(f.repo.guardar(QStringLiteral("a/b"), b));
        const auto& pedidos = f.server.requests();
        QCOMPARE(pedidos.size(), qsizetype(2));
        QCOMPARE(pedidos[0].method, QByteArray("POST"));
        QCOMPARE(pedidos[0].apiPath(), QStringLiteral("/gimnasio/servicios"));
        QCOMPARE(pedidos[1].method, QByteArray("PUT"));
        QCOMPARE(pedidos[1].apiPath(), QStringLiteral("/gimnasio/servicios/a%2Fb"));
        for (const RecordedRequest& r : pedidos) {
            // Compact output of a QJsonObject writes its keys in sorted order. Comparing bytes
            // therefore checks the exact set of fields and their values, and both verbs must send
            // the same body.
            QCOMPARE(QJsonDocument(r.json().toObject()).toJson(QJsonDocument::Compact), cuerpo);
            QCOMPARE(r.header("content-type"), QByteArray("application/json"));
        }
    }

    void ventaConCuerpoExacto_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("orden");  // empty: none
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::newRow("efectivo") << "efectivo" << QString()
                                  << QByteArray(R"({"device_id":"dev-1","forma_pago":"efectivo",)"
                                                R"("id":"0b5d7c9e-1f2a-4c3b-8d4e-5f6a7b8c9d0e","servicio_id":"s1"})");
        QTest::newRow("tarjeta en la terminal")
            << "tarjeta"
            << "ord-77"
            << QByteArray(R"({"device_id":"dev-1","forma_pago":"tarjeta","id":"0b5d7c9e-1f2a-4c3b-8d4e-5f6a7b8c9d0e",)"
                          R"("mp_order_id":"ord-77","servicio_id":"s1"})");
    }
    // Only the card row carries an order. In that row mp_order_id appears between id and
    // servicio_id because keys are sorted, not because of any order of assignment.
    void ventaConCuerpoExacto()
    {
        QFETCH(QString, forma);
        QFETCH(QString, orden);
        QFETCH(QByteArray, cuerpo);
        ServiciosRepoFixture f;
        f.server.enqueue("POST", "/gimnasio/socios/s%201/membresias",
                         ScriptedReply::json(201, membresiaJson("m1", "Pase libre mensual", true, 30)));
        NuevaMembresia v;
        // The space in the member id checks that the path segment is encoded as s%201.
        v.socioId = QStringLiteral("s 1");
        v.id = QStringLiteral("0b5d7c9e-1f2a-4c3b-8d4e-5f6a7b8c9d0e");
        v.servicioId = QStringLiteral("s1");
        v.formaPago = forma;
        v.deviceId = QStringLiteral("dev-1");
        // mpOrderId stays unset when the row's order is empty, which must keep the key out of the
        // body entirely.
        if (!orden.isEmpty()) v.mpOrderId = orden;
        const MembresiaModel m = runTask(f.repo.asignar(v));
        QCOMPARE(m.id, QStringLiteral("m1"));
        const RecordedRequest& r = f.server.requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.apiPath(), QStringLiteral("/gimnasio/socios/s%201/membresias"));
        QCOMPARE(QJsonDocument(r.json().toObject()).toJson(QJsonDocument::Compact), cuerpo);
        // Every value in the body, including the ids, must be a JSON string. On failure the
        // offending key is printed.
        const QJsonObject enviado = r.json().toObject();
        for (auto it = enviado.begin(); it != enviado.end(); ++it)
            QVERIFY2(it.value().isString(), qPrintable(it.key()));
    }

    void membresiasEnElOrdenDelServidor()
    {
        ServiciosRepoFixture f;
        f.server.enqueue("GET", "/gimnasio/socios/s1/membresias",
                         ScriptedReply::json(
                             200, QJsonArray{membresiaJson("m2", "B", true, 3), membresiaJson("m1", "A", false, -3)}));
        // The list must keep the order in which the server sent it: m2 comes before m1 even though
        // its id sorts later.
        const auto lista = runTask(f.repo.membresiasDe(QStringLiteral("s1")));
        QCOMPARE(lista.size(), qsizetype(2));
        QCOMPARE(lista[0].id, QStringLiteral("m2"));
        QCOMPARE(f.server.requests().at(0).query, QString());
    }

    void lasTresAccionesSinCuerpo()
    {
        ServiciosRepoFixture f;
        // One reply is queued for each action path, all under the encoded id m%2F1.
        for (const char* verbo : {"congelar", "descongelar", "cancelar"})
            f.server.enqueue("POST", QStringLiteral("/gimnasio/membresias/m%2F1/") + QLatin1String(verbo),
                             ScriptedReply::json(200, membresiaJson("m/1", "A", true, 3)));
        runTask(f.repo.congelar(QStringLiteral("m/1")));
        runTask(f.repo.descongelar(QStringLiteral("m/1")));
        runTask(f.repo.cancelar(QStringLiteral("m/1")));
        const auto& pedidos = f.server.requests();
        QCOMPARE(pedidos.size(), qsizetype(3));
        const QStringList rutas{pedidos[0].apiPath(), pedidos[1].apiPath(), pedidos[2].apiPath()};
        QCOMPARE(rutas,
                 (QStringList{"/gimnasio/membresias/m%2F1/congelar", "/gimnasio/membresias/m%2F1/descongelar",
                              "/gimnasio/membresias/m%2F1/cancelar"}));
        for (const RecordedRequest& r : pedidos) {
            QCOMPARE(r.method, QByteArray("POST"));
            // The three actions send POST with an empty body; the verb in the path is the whole
            // request.
            QVERIFY(r.body.isEmpty());
        }
    }

    void unaRespuestaQueNoEsListaEsUnError()
    {
        ServiciosRepoFixture f;
        // An object that wraps an array is not accepted in place of an array. listar must throw
        // ParseError rather than return an empty list.
        f.server.enqueue("GET", "/gimnasio/servicios", ScriptedReply::json(200, QJsonObject{{"data", QJsonArray{}}}));
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.listar(false)));
    }
};

// A static registration object so this class runs with the other test classes.
static RegisterTest<TestServiciosRepository> registro;
#include "test_servicios_repository.moc"
