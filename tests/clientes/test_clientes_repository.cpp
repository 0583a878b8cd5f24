// The customer repository: replies turned into models, offline creation (the
// local row and the queued operation in one transaction) and its replay
// before a sale that names the customer.

#include "clientes_fixture.h"

#include "core/network/api_error.h"
#include "core/network/estado_servidor.h"
#include "core/offline/sync_api_service.h"
#include "core/offline/sync_service.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QUuid>
#include <QtTest>

class TestClientesRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void crearOnlineDevuelveElDelServidorYNoEncolaNada()
    {
        RepoFixture f;
        f.server.enqueue("POST", "/clientes", ScriptedReply::json(201, clienteJson("srv-1", "Ana")));
        const QJsonObject body{{"nombre", "Ana"}, {"condicion_iva", "consumidor_final"}};
        const ClienteModel c = runTask(f.repo.crear(body));
        QCOMPARE(c.id, QStringLiteral("srv-1"));
        QCOMPARE(f.server.requests().size(), 1);
        // The body as given, plus the new customer's id (a version-4 UUID).
        QJsonObject enviado = f.server.requests()[0].json().toObject();
        QCOMPARE(QUuid::fromString(enviado.take("id").toString()).version(), QUuid::Random);
        QCOMPARE(enviado, body);
        QVERIFY(f.todas<LocalCliente>().empty());
        QVERIFY(f.todas<OperacionesPendiente>().empty());
    }

    void crearSinRespuestaCreaLocalYEncolaEnUnaTransaccion_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("condicion");
        QTest::addColumn<qint64>("descuento");
        QTest::newRow("desde el punto de venta")
            << QJsonObject{{"nombre", "Carla Ruiz"}, {"condicion_iva", "consumidor_final"}, {"telefono", "1155"}}
            << "consumidor_final" << qint64(0);
        QTest::newRow("sin condicion ni descuento")
            << QJsonObject{{"nombre", "Bruno"}} << "consumidor_final" << qint64(0);
        QTest::newRow("formulario completo") << QJsonObject{{"nombre", "Estudio SRL"},
                                                            {"dni_cuit", "30712345679"},
                                                            {"condicion_iva", "responsable_inscripto"},
                                                            {"porcentaje_descuento", 10},
                                                            {"limite_cuenta_corriente", 500000}}
                                             << "responsable_inscripto" << qint64(10);
    }
    void crearSinRespuestaCreaLocalYEncolaEnUnaTransaccion()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, condicion);
        QFETCH(qint64, descuento);
        RepoFixture f;
        const QDateTime ahora = QDateTime(QDate(2026, 3, 1), QTime(10, 5, 9, 120), Qt::UTC);
        f.repo.setReloj([ahora] { return ahora; });
        f.server.always("POST", "/clientes", ScriptedReply::drop());

        const ClienteModel c = runTask(f.repo.crear(body));

        QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(c.id)
                    .hasMatch());
        QCOMPARE(c.nombre, body.value("nombre").toString());
        QCOMPARE(c.condicionIva, condicion);
        QCOMPARE(c.porcentajeDescuento, descuento);
        QVERIFY(c.activo);

        const auto filas = f.todas<LocalCliente>();
        QCOMPARE(filas.size(), size_t(1));
        QCOMPARE(filas[0].id, c.id);
        QCOMPARE(filas[0].nombre, c.nombre);
        QCOMPARE(filas[0].condicionIva, condicion);
        QCOMPARE(filas[0].porcentajeDescuento, descuento);
        QCOMPARE(filas[0].telefono, c.telefono);
        QCOMPARE(filas[0].limiteCuentaCorriente, c.limiteCuentaCorriente);
        QVERIFY(filas[0].activo);
        QVERIFY(filas[0].pendienteSync);

        const auto cola = f.todas<OperacionesPendiente>();
        QCOMPARE(cola.size(), size_t(1));
        QCOMPARE(cola[0].tipoOperacion, QStringLiteral("crear_cliente"));
        QCOMPARE(cola[0].entidadLocalId, c.id);
        // The id the lost request carried: a replay finds what the server may have made of it.
        QCOMPARE(f.server.requests().value(0).json().toObject().value("id").toString(), c.id);
        QJsonObject esperado = body;
        esperado.insert("id", c.id);
        esperado.insert("ocurrida_en", "2026-03-01T10:05:09.120Z");
        QCOMPARE(RepoFixture::payload(cola[0]), esperado);
    }

    void crearConRespuestaDeErrorLlegaAlLlamadorSinEscribir()
    {
        RepoFixture f;
        f.server.enqueue("POST", "/clientes",
                         ScriptedReply::json(422,
                                             QJsonObject{{"message", "El nombre es obligatorio."},
                                                         {"errors", QJsonObject{{"nombre", QJsonArray{"Falta."}}}}}));
        try {
            runTask(f.repo.crear(QJsonObject{{"nombre", ""}}));
            QFAIL("sin error");
        } catch (const ApiError& e) {
            QCOMPARE(e.status(), 422);
        }
        QVERIFY(f.todas<LocalCliente>().empty());
        QVERIFY(f.todas<OperacionesPendiente>().empty());
    }

    void unaColaRotaNoDejaElClienteLocalAMedias()
    {
        RepoFixture f;
        f.run([](DbTx& tx) {
            tx.ejecutar(QStringLiteral("CREATE TRIGGER romper_cola BEFORE INSERT ON operaciones_pendientes "
                                       "BEGIN SELECT RAISE(ABORT, 'cola rota'); END"));
        });
        f.server.always("POST", "/clientes", ScriptedReply::drop());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTask(f.repo.crear(QJsonObject{{"nombre", "Ana"}})));
        QVERIFY(f.todas<LocalCliente>().empty());
    }

    void elClienteCreadoSinConexionSeReproduceAntesDeLaVentaQueLoNombra()
    {
        RepoFixture f;
        f.server.always("POST", "/clientes", ScriptedReply::drop());
        const ClienteModel c
            = runTask(f.repo.crear(QJsonObject{{"nombre", "Carla"}, {"condicion_iva", "consumidor_final"}}));
        // The sale made right after, offline too, names the new customer.
        runTask(
            encolarOperacion(f.db, QStringLiteral("v-1"), QDateTime::currentDateTime(),
                             QJsonObject{{"id", "v-1"},
                                         {"forma_pago", "cuenta_corriente"},
                                         {"cliente_id", c.id},
                                         {"tipo_comprobante", "ticket"},
                                         {"device_id", "dev-1"},
                                         {"items", QJsonArray{QJsonObject{{"articulo_id", "a1"}, {"cantidad", 1}}}}},
                             QStringLiteral("crear_venta")));

        f.server.clearRequests();
        f.server.always("POST", "/clientes", ScriptedReply::json(201, clienteJson(c.id, "Carla")));
        f.server.always("POST", "/ventas", ScriptedReply::json(201, QJsonObject{}));
        SyncApiService syncApi{f.api};
        SyncService sync{f.db, syncApi, f.storage};
        runTask(sync.reproducirOperacionesPendientes());

        const auto reqs = f.server.requests();
        QCOMPARE(reqs.size(), 2);
        QCOMPARE(reqs[0].apiPath(), QStringLiteral("/clientes"));
        QCOMPARE(reqs[0].json().toObject().value("id").toString(), c.id);
        QCOMPARE(reqs[1].apiPath(), QStringLiteral("/ventas"));
        QCOMPARE(reqs[1].json().toObject().value("cliente_id").toString(), c.id);
        QVERIFY(f.todas<OperacionesPendiente>().empty());
        QVERIFY(!f.todas<LocalCliente>()[0].pendienteSync);
    }

    void registrarPagoEnviaElDispositivoYDevuelveElSaldo()
    {
        RepoFixture f;
        f.server.enqueue("POST", "/clientes/c1/pagos", ScriptedReply::json(201, QJsonObject{{"saldo", 950}}));
        QCOMPARE(runTask(f.repo.registrarPago("c1", PagoBorrador{"tarjeta", 1050, std::nullopt})), qint64(950));
        const QJsonObject body = f.server.requests()[0].json().toObject();
        QCOMPARE(body,
                 (QJsonObject{
                     {"monto", 1050}, {"forma_pago", "tarjeta"}, {"nota", QJsonValue::Null}, {"device_id", "dev-1"}}));
    }

    // Without a reply, the search runs over the mirror's customers: name or
    // DNI/CUIT, without case or accents, customers created offline included.
    void buscarSinConexionUsaLosClientesGuardados_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("nombres");
        QTest::newRow("sin acentos ni mayúsculas") << "perez" << QStringList{"José Pérez"};
        QTest::newRow("con acento y mayúsculas") << " PÉREZ " << QStringList{"José Pérez"};
        QTest::newRow("eñe") << "ñandu" << QStringList{"Ñandú S.R.L."};
        QTest::newRow("documento con guiones") << "20-1234" << QStringList{"Ñandú S.R.L."};
        QTest::newRow("documento sin guiones") << "2012345678" << QStringList{"Ñandú S.R.L."};
        QTest::newRow("creado sin conexión") << "carla" << QStringList{"Carla Ruiz"};
        QTest::newRow("por nombre, en orden") << "r" << QStringList{"Carla Ruiz", "José Pérez", "Ñandú S.R.L."};
        QTest::newRow("nadie") << "zz" << QStringList{};
    }
    void buscarSinConexionUsaLosClientesGuardados()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, nombres);
        RepoFixture f;
        f.server.setFallback(ScriptedReply::drop());
        for (const auto& [id, nombre, dni] :
             {std::tuple{"c1", "José Pérez", "27-30111222-3"}, std::tuple{"c2", "Ñandú S.R.L.", "20-12345678-9"},
              std::tuple{"c3", "Ana Gómez", ""}}) {
            LocalCliente c;
            c.id = QString::fromUtf8(id);
            c.nombre = QString::fromUtf8(nombre);
            if (*dni) c.dniCuit = QString::fromUtf8(dni);
            f.run([&](DbTx& tx) { tx.insertar(c); });
        }
        runTask(f.repo.crear(QJsonObject{{"nombre", "Carla Ruiz"}, {"condicion_iva", "consumidor_final"}}));
        // As if the background check had found the server answering: the search asks it first.
        f.api.estadoServidor().registrarRespuesta();

        const PaginatedResponse<ClienteModel> r = runTask(f.repo.listar(texto));
        QVERIFY(r.sinConexion);
        QStringList encontrados;
        for (const ClienteModel& c : r.data) encontrados << c.nombre;
        QCOMPARE(encontrados, nombres);
        QCOMPARE(f.server.requestsTo("/clientes").last().method, QByteArray("GET"));
    }

    // Once a call got no reply, the search answers from the mirror without
    // asking the server (here hung) until it answers again.
    void conElServidorSinResponderLaBusquedaNoLoEspera()
    {
        RepoFixture f;
        LocalCliente c;
        c.id = QStringLiteral("c1");
        c.nombre = QStringLiteral("José Pérez");
        f.run([&](DbTx& tx) { tx.insertar(c); });
        f.server.always("POST", "/clientes", ScriptedReply::drop());
        f.server.always("GET", "/clientes", ScriptedReply::hang());
        runTask(f.repo.crear(QJsonObject{{"nombre", "Carla Pérez"}}));
        QCOMPARE(f.todas<LocalCliente>().size(), std::size_t(2));

        const PaginatedResponse<ClienteModel> r = runTask(f.repo.listar(QStringLiteral("pérez")));
        QVERIFY(r.sinConexion);
        QCOMPARE(r.data.size(), 2);
        QVERIFY(f.server.requestsTo("/clientes").size() >= 1);
        for (const RecordedRequest& req : f.server.requestsTo("/clientes")) QCOMPARE(req.method, QByteArray("POST"));
    }

    void unaRespuestaDelServidorNoUsaLosGuardados()
    {
        RepoFixture f;
        f.server.enqueue("GET", "/clientes", ScriptedReply::json(500, QJsonObject{{"message", "Error interno"}}));
        QVERIFY_THROWS_EXCEPTION(ApiError, runTask(f.repo.listar("ana")));
        f.server.enqueue("GET", "/clientes", ScriptedReply::json(200, pagina({clienteJson("c1", "Ana")})));
        QVERIFY(!runTask(f.repo.listar("ana")).sinConexion);
    }

    void lecturasDevuelvenModelos()
    {
        RepoFixture f;
        f.server.enqueue("GET", "/clientes", ScriptedReply::json(200, pagina({clienteJson("c1", "Ana", "301")})));
        f.server.enqueue(
            "GET", "/clientes/c1/cuenta-corriente",
            ScriptedReply::json(
                200, QJsonObject{{"saldo", 1200}, {"limite", QJsonValue::Null}, {"movimientos", pagina({})}}));
        const auto lista = runTask(f.repo.listar(QString()));
        QCOMPARE(lista.data.size(), 1);
        QCOMPARE(lista.data[0].dniCuit, std::optional<QString>("301"));
        QCOMPARE(f.server.requests()[0].query, QString());
        const auto cuenta = runTask(f.repo.cuentaCorriente("c1"));
        QCOMPARE(cuenta.saldo, qint64(1200));
        QVERIFY(!cuenta.limite);
    }
};

static RegisterTest<TestClientesRepository> registerTestClientesRepository;
#include "test_clientes_repository.moc"
