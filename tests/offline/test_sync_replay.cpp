// Replay of the operations queued offline against the scripted server.

#include "offline_fixture.h"

#include "support/test_registry.h"

#include <QJsonArray>
#include <QtTest>

namespace {

void insertarCaja(SyncFixture& f, const QString& id)
{
    f.run([&](DbTx& tx) {
        tx.insertar(LocalCaja{id, 1000, {}, {}, {}, "abierta", "dev-1", {}, QDateTime::currentDateTime(), {}, true});
    });
}
void insertarMovimiento(SyncFixture& f, const QString& id)
{
    f.run([&](DbTx& tx) {
        tx.insertar(LocalCajaMovimiento{id, "k1", "ingreso", 500, "", QDateTime::currentDateTime(), true});
    });
}
qint64 pendienteSync(SyncFixture& f, const QString& tabla, const QString& id)
{
    return f.entero(QStringLiteral("SELECT pendiente_sync FROM %1 WHERE id = ?").arg(tabla), {id});
}

// Three operations on one shift: open, a movement, close.
void encolarTurno(SyncFixture& f)
{
    insertarCaja(f, "k1");
    insertarMovimiento(f, "m1");
    f.encolar("k1", "abrir_caja", {{"id", "k1"}, {"monto_inicial", 1000}, {"device_id", "dev-1"}});
    f.encolar("m1", "registrar_movimiento",
              {{"id", "m1"}, {"tipo", "ingreso"}, {"monto", 500}, {"nota", ""}, {"device_id", "dev-1"}});
    f.encolar("k1", "cerrar_caja", {{"monto_final_declarado", 1500}, {"device_id", "dev-1"}});
}

}  // namespace

class TestSyncReplay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void operationsArePostedInQueueOrder()
    {
        SyncFixture f;
        encolarTurno(f);
        f.server.always("POST", "/caja/abrir", ScriptedReply::json(201, QJsonObject{}));
        f.server.always("POST", "/caja/movimiento", ScriptedReply::json(201, QJsonObject{}));
        f.server.always("POST", "/caja/cerrar", ScriptedReply::json(200, QJsonObject{}));

        runTask(f.sync.reproducirOperacionesPendientes());

        const auto reqs = f.server.requests();
        QCOMPARE(reqs.size(), 3);
        QCOMPARE(reqs[0].apiPath(), QStringLiteral("/caja/abrir"));
        QCOMPARE(reqs[1].apiPath(), QStringLiteral("/caja/movimiento"));
        QCOMPARE(reqs[2].apiPath(), QStringLiteral("/caja/cerrar"));
        for (const auto& r : reqs) {
            QCOMPARE(r.method, QByteArray("POST"));
            QCOMPARE(r.header("content-type"), QByteArray("application/json"));
        }
        const QJsonObject mov = reqs[1].json().toObject();
        QCOMPARE(mov.value("id").toString(), QStringLiteral("m1"));
        QCOMPARE(mov.value("monto").toInteger(), qint64(500));
        QVERIFY(mov.value("ocurrida_en").toString().endsWith(QLatin1Char('Z')));
        QVERIFY(!reqs[2].json().toObject().contains("id"));
        QCOMPARE(f.entero("SELECT COUNT(*) FROM operaciones_pendientes"), qint64(0));
        QCOMPARE(pendienteSync(f, "local_cajas", "k1"), qint64(0));
        QCOMPARE(pendienteSync(f, "local_caja_movimientos", "m1"), qint64(0));
    }

    void eachKindGoesToItsEndpointAndUnflagsItsRow_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tabla");
        QTest::newRow("crear_cliente") << "crear_cliente"
                                       << "/clientes"
                                       << "local_clientes";
        QTest::newRow("abrir_caja") << "abrir_caja"
                                    << "/caja/abrir"
                                    << "local_cajas";
        QTest::newRow("registrar_movimiento") << "registrar_movimiento"
                                              << "/caja/movimiento"
                                              << "local_caja_movimientos";
        QTest::newRow("crear_venta") << "crear_venta"
                                     << "/ventas"
                                     << "local_ventas";
        QTest::newRow("cerrar_caja") << "cerrar_caja"
                                     << "/caja/cerrar"
                                     << "local_cajas";
    }
    void eachKindGoesToItsEndpointAndUnflagsItsRow()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, path);
        QFETCH(QString, tabla);
        SyncFixture f;
        // A pending row in every table under the same id: only the kind's own is unflagged.
        f.run([&](DbTx& tx) {
            tx.insertar(LocalCliente{"e1", "Ana", {}, "consumidor_final", {}, {}, {}, {}, 0, true, {}, 1, true});
            tx.insertar(LocalCaja{"e1", 1, {}, {}, {}, "abierta", "d", {}, QDateTime::currentDateTime(), {}, true});
            tx.insertar(LocalCajaMovimiento{"e1", "k", "ingreso", 1, "", QDateTime::currentDateTime(), true});
            tx.insertar(
                LocalVenta{"e1", {}, {}, "efectivo", "ticket", 1, 0, 1, {}, QDateTime::currentDateTime(), true});
        });
        f.encolar("e1", tipo, {{"id", "e1"}});
        f.server.always("POST", path, ScriptedReply::json(201, QJsonObject{}));
        runTask(f.sync.reproducirOperacionesPendientes());
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests()[0].apiPath(), path);
        for (const QString t : {"local_clientes", "local_cajas", "local_caja_movimientos", "local_ventas"})
            QCOMPARE(pendienteSync(f, t, "e1"), qint64(t == tabla ? 0 : 1));
    }

    void rejectedOperationFailsAndTheReplayGoesOn_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("400") << 400;
        QTest::newRow("409") << 409;
        QTest::newRow("422") << 422;
    }
    void rejectedOperationFailsAndTheReplayGoesOn()
    {
        QFETCH(int, status);
        SyncFixture f;
        encolarTurno(f);
        const QJsonObject rechazo{{"message", "El monto es inválido."},
                                  {"errors", QJsonObject{{"monto", QJsonArray{"x"}}}}};
        f.server.always("POST", "/caja/abrir", ScriptedReply::json(201, QJsonObject{}));
        f.server.always("POST", "/caja/movimiento", ScriptedReply::json(status, rechazo));
        f.server.always("POST", "/caja/cerrar", ScriptedReply::json(200, QJsonObject{}));

        runTask(f.sync.reproducirOperacionesPendientes());

        QCOMPARE(f.server.requests().size(), 3);
        const auto ops = f.todas<OperacionesPendiente>();
        QCOMPARE(ops.size(), std::size_t(1));
        QCOMPARE(ops[0].tipoOperacion, QStringLiteral("registrar_movimiento"));
        QCOMPARE(ops[0].estado, QStringLiteral("fallida"));
        QCOMPARE(ops[0].intentos, qint64(1));
        QVERIFY(ops[0].ultimoError);
        QCOMPARE(parseObj(*ops[0].ultimoError), rechazo);
        QCOMPARE(pendienteSync(f, "local_caja_movimientos", "m1"), qint64(1));  // still protected from pulls

        // A failed operation is never posted again.
        f.server.clearRequests();
        runTask(f.sync.reproducirOperacionesPendientes());
        QCOMPARE(f.server.requests().size(), 0);
    }

    void unreachableOrTransientStopsQuietly_data()
    {
        QTest::addColumn<int>("status");  // 0: dropped connection
        QTest::newRow("no reply") << 0;
        QTest::newRow("401") << 401;
        QTest::newRow("408") << 408;
        QTest::newRow("429") << 429;
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    void unreachableOrTransientStopsQuietly()
    {
        QFETCH(int, status);
        SyncFixture f;
        encolarTurno(f);
        f.server.always("POST", "/caja/abrir", ScriptedReply::json(201, QJsonObject{}));
        f.server.always("POST", "/caja/movimiento",
                        status == 0 ? ScriptedReply::drop()
                                    : ScriptedReply::raw(status, "<html>mal</html>", "text/html"));
        f.server.always("POST", "/caja/cerrar", ScriptedReply::json(200, QJsonObject{}));

        runTask(f.sync.reproducirOperacionesPendientes());  // no error

        // (The network layer may resend a dropped request once on a fresh connection.)
        QCOMPARE(f.server.requestsTo("/caja/abrir").size(), 1);
        QVERIFY(!f.server.requestsTo("/caja/movimiento").isEmpty());
        QCOMPARE(f.server.requestsTo("/caja/cerrar").size(), 0);
        const auto ops = f.todas<OperacionesPendiente>(QStringLiteral("id"));
        QCOMPARE(ops.size(), std::size_t(2));
        for (const auto& op : ops) {
            QCOMPARE(op.estado, QStringLiteral("pendiente"));
            QCOMPARE(op.intentos, qint64(0));
            QCOMPARE(op.ultimoError, std::nullopt);
        }
        QCOMPARE(pendienteSync(f, "local_cajas", "k1"), qint64(0));
        QCOMPARE(pendienteSync(f, "local_caja_movimientos", "m1"), qint64(1));
    }

    void offlineSaleKeepsItsIdAndUtcMoment()
    {
        SyncFixture f;
        const QDateTime hace3Dias = QDateTime::currentDateTime().addDays(-3);
        const QJsonObject body{{"id", "v-uuid"},
                               {"tipo_comprobante", "ticket"},
                               {"forma_pago", "efectivo"},
                               {"device_id", "dev-1"},
                               {"items", QJsonArray{QJsonObject{{"articulo_id", "a1"}, {"cantidad", 2}}}},
                               {"ocurrida_en", ocurridaEnIso(hace3Dias)}};
        f.encolar("v-uuid", "crear_venta", body, hace3Dias);
        f.server.always("POST", "/ventas", ScriptedReply::json(201, QJsonObject{{"id", "v-uuid"}}));
        runTask(f.sync.reproducirOperacionesPendientes());
        QCOMPARE(f.server.requests().size(), 1);
        const QJsonObject sent = f.server.requests()[0].json().toObject();
        QCOMPARE(sent, body);
        QCOMPARE(sent.value("id").toString(), QStringLiteral("v-uuid"));
        const QString ocurrida = sent.value("ocurrida_en").toString();
        QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$").match(ocurrida).hasMatch(),
                 qPrintable(ocurrida));
        QCOMPARE(QDateTime::fromString(ocurrida, Qt::ISODateWithMs).toMSecsSinceEpoch(), hace3Dias.toMSecsSinceEpoch());
    }

    // A closing the network layer sent twice (its first reply lost) is refused
    // the second time; the history tells whether it happened.
    void refusedClosingIsLookedUpInTheHistory_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("device");
        QTest::addColumn<qint64>("declarado");
        QTest::addColumn<qint64>("corrimientoMs");  // cerrada_at minus the moment queued
        QTest::addColumn<int>("statusHistorial");
        QTest::addColumn<QString>("queda");  // what becomes of the queued closing: "" (accepted), or its state
        const QString cerrada = QStringLiteral("cerrada");
        const QString dev1 = QStringLiteral("dev-1");
        const QString fallida = QStringLiteral("fallida");
        QTest::newRow("closed as queued") << cerrada << dev1 << qint64(1500) << qint64(0) << 200 << QString();
        QTest::newRow("kept without ms") << cerrada << dev1 << qint64(1500) << qint64(-345) << 200 << QString();
        QTest::newRow("another amount") << cerrada << dev1 << qint64(1400) << qint64(0) << 200 << fallida;
        QTest::newRow("another device") << cerrada << QStringLiteral("dev-2") << qint64(1500) << qint64(0) << 200
                                        << fallida;
        QTest::newRow("another moment") << cerrada << dev1 << qint64(1500) << qint64(60000) << 200 << fallida;
        QTest::newRow("still open") << QStringLiteral("abierta") << dev1 << qint64(1500) << qint64(0) << 200 << fallida;
        QTest::newRow("history refused") << cerrada << dev1 << qint64(1500) << qint64(0) << 403 << fallida;
        QTest::newRow("history not answered")
            << cerrada << dev1 << qint64(1500) << qint64(0) << 503 << QStringLiteral("pendiente");
    }
    void refusedClosingIsLookedUpInTheHistory()
    {
        QFETCH(QString, estado);
        QFETCH(QString, device);
        QFETCH(qint64, declarado);
        QFETCH(qint64, corrimientoMs);
        QFETCH(int, statusHistorial);
        QFETCH(QString, queda);
        SyncFixture f;
        insertarCaja(f, "k1");
        const QDateTime cuando = QDateTime::fromString("2026-12-10T21:30:15.345Z", Qt::ISODateWithMs);
        f.encolar("k1", "cerrar_caja", {{"monto_final_declarado", 1500}, {"device_id", "dev-1"}}, cuando);
        const QJsonObject turno{{"id", "k1"},
                                {"monto_inicial", 1000},
                                {"monto_final_declarado", declarado},
                                {"estado", estado},
                                {"device_id", device},
                                {"created_at", "2026-12-10T12:00:00.000Z"},
                                {"cerrada_at", cuando.addMSecs(corrimientoMs).toString(Qt::ISODateWithMs)}};
        f.server.always(
            "POST", "/caja/cerrar",
            ScriptedReply::json(422, QJsonObject{{"message", "No hay una caja abierta en este dispositivo."}}));
        f.server.always("GET", "/caja/historial",
                        ScriptedReply::json(statusHistorial, QJsonObject{{"data", QJsonArray{turno}}}));

        runTask(f.sync.reproducirOperacionesPendientes());

        QCOMPARE(f.server.requestsTo("/caja/historial").size(), 1);
        const auto ops = f.todas<OperacionesPendiente>();
        if (queda.isEmpty()) {
            QCOMPARE(ops.size(), std::size_t(0));
            QCOMPARE(pendienteSync(f, "local_cajas", "k1"), qint64(0));
        } else {
            QCOMPARE(ops.size(), std::size_t(1));
            QCOMPARE(ops[0].estado, queda);
            QCOMPARE(pendienteSync(f, "local_cajas", "k1"), qint64(1));
        }
    }

    void closingWithoutLocalShiftIsStillPosted()
    {
        SyncFixture f;
        const QString nuevo = uuidV4();
        f.encolar(nuevo, "cerrar_caja", {{"monto_final_declarado", 0}, {"device_id", "dev-1"}});
        f.server.always("POST", "/caja/cerrar", ScriptedReply::json(200, QJsonObject{}));
        runTask(f.sync.reproducirOperacionesPendientes());
        QCOMPARE(f.server.requestsTo("/caja/cerrar").size(), 1);
        QCOMPARE(f.entero("SELECT COUNT(*) FROM operaciones_pendientes"), qint64(0));
    }

    void unknownKindOrBadPayloadEndsTheRun()
    {
        SyncFixture f;
        f.encolar("x1", "borrar_todo", {{"id", "x1"}});
        try {
            runTask(f.sync.reproducirOperacionesPendientes());
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("Tipo de operación offline desconocido: borrar_todo"));
        }
        QCOMPARE(f.todas<OperacionesPendiente>()[0].estado, QStringLiteral("pendiente"));

        SyncFixture g;
        g.run([](DbTx& tx) {
            tx.insertar(OperacionesPendientesCompanion()
                            .set(&OperacionesPendiente::tipoOperacion, QStringLiteral("crear_venta"))
                            .set(&OperacionesPendiente::entidadLocalId, QStringLiteral("v"))
                            .set(&OperacionesPendiente::payload, QStringLiteral("[1,2]"))
                            .set(&OperacionesPendiente::ocurridaEn, QDateTime::currentDateTime()));
        });
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(g.sync.reproducirOperacionesPendientes()));
        QCOMPARE(g.server.requests().size(), 0);
        QCOMPARE(g.todas<OperacionesPendiente>()[0].estado, QStringLiteral("pendiente"));
    }

    void acceptedOperationAndItsFlagChangeTogether()
    {
        SyncFixture f;
        f.run([](DbTx& tx) {
            tx.insertar(
                LocalVenta{"v1", {}, {}, "efectivo", "ticket", 1, 0, 1, {}, QDateTime::currentDateTime(), true});
            // Makes clearing the flag fail, as a full disk or a crash would.
            tx.ejecutar(QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON local_ventas "
                                       "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
        });
        f.encolar("v1", "crear_venta", {{"id", "v1"}});
        f.server.always("POST", "/ventas", ScriptedReply::json(201, QJsonObject{}));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTask(f.sync.reproducirOperacionesPendientes()));
        // Neither happened: the operation is still queued, so it is replayed (idempotently by id) next time.
        QCOMPARE(f.entero("SELECT COUNT(*) FROM operaciones_pendientes WHERE estado = 'pendiente'"), qint64(1));
        QCOMPARE(pendienteSync(f, "local_ventas", "v1"), qint64(1));
    }
};

static RegisterTest<TestSyncReplay> registerTestSyncReplay;
#include "test_sync_replay.moc"
