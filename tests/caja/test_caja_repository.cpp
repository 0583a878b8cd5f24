// The cash repository and controller: online first, the three offline paths
// (each one transaction), the current shift with its 404 and local fallback.

#include "caja_fixture.h"
#include "controllers/caja_controller.h"
#include "core/network/api_error.h"
#include "core/offline/database_error.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

class TestCajaRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void abrirOnlineEnviaElNombreGuardado()
    {
        CajaFixture f;
        f.store.values.insert(claves::kDeviceNombre, QStringLiteral("  Mostrador 1 "));
        QJsonObject reply = cajaJson("c-1");
        reply.insert("nombre_dispositivo", "Mostrador 1");
        f.server.enqueue("POST", "/caja/abrir", ScriptedReply::json(201, reply));

        const CajaModel caja = runTask(f.repo.abrir(150050));

        QCOMPARE(caja.id, QStringLiteral("c-1"));
        QVERIFY(!caja.pendienteSync);
        const QJsonObject body = f.server.requestsTo("/caja/abrir").value(0).json().toObject();
        QCOMPARE(body.value("nombre_dispositivo").toString(), QStringLiteral("Mostrador 1"));
        QCOMPARE(body.value("monto_inicial").toInteger(), 150050);
        QCOMPARE(body.value("device_id").toString(), QStringLiteral("dev-1"));
        QVERIFY(f.cola().empty());
        QVERIFY(f.todas<LocalCaja>().empty());
    }

    void abrirOffline_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QJsonValue>("nombreEsperado");
        QTest::newRow("con nombre") << QStringLiteral(" Mostrador 1 ") << QJsonValue("Mostrador 1");
        QTest::newRow("nombre en blanco") << QStringLiteral("   ") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("sin nombre") << QString() << QJsonValue(QJsonValue::Undefined);
    }
    void abrirOffline()
    {
        QFETCH(QString, guardado);
        QFETCH(QJsonValue, nombreEsperado);
        CajaFixture f;
        if (!guardado.isNull()) f.store.values.insert(claves::kDeviceNombre, guardado);
        const QDateTime ahora(QDate(2026, 3, 1), QTime(10, 5, 9));
        f.repo.ahora = [&] { return ahora; };
        f.server.always("POST", "/caja/abrir", ScriptedReply::drop());

        const CajaModel caja = runTask(f.repo.abrir(100000));

        QVERIFY(caja.pendienteSync);
        QCOMPARE(caja.estado, QStringLiteral("abierta"));
        QCOMPARE(caja.montoInicial, 100000);
        QVERIFY(!QUuid::fromString(caja.id).isNull());
        QCOMPARE(QUuid::fromString(caja.id).version(), QUuid::Random);

        const auto filas = f.todas<LocalCaja>();
        QCOMPARE(filas.size(), std::size_t(1));
        QCOMPARE(filas[0].id, caja.id);
        QCOMPARE(filas[0].estado, QStringLiteral("abierta"));
        QCOMPARE(filas[0].deviceId, QStringLiteral("dev-1"));
        QCOMPARE(filas[0].ocurridaEn, ahora);
        QVERIFY(filas[0].pendienteSync);
        QCOMPARE(filas[0].nombreDispositivo.has_value(), !nombreEsperado.isUndefined());

        const auto cola = f.cola();
        QCOMPARE(cola.size(), std::size_t(1));
        QCOMPARE(cola[0].tipoOperacion, QStringLiteral("abrir_caja"));
        QCOMPARE(cola[0].entidadLocalId, caja.id);
        QJsonObject esperado{
            {"id", caja.id}, {"monto_inicial", 100000}, {"device_id", "dev-1"}, {"ocurrida_en", ocurridaEnIso(ahora)}};
        if (!nombreEsperado.isUndefined()) esperado.insert("nombre_dispositivo", nombreEsperado);
        QCOMPARE(CajaFixture::payload(cola[0]), esperado);
    }

    // A withdrawal of 500 pesos offline: the local movement is negative, the queued body positive.
    void retiroOfflineConCajaLocal()
    {
        CajaFixture f;
        f.server.always("POST", "/caja/abrir", ScriptedReply::drop());
        f.server.always("POST", "/caja/movimiento", ScriptedReply::drop());
        const CajaModel caja = runTask(f.repo.abrir(100000));

        const CajaMovimientoModel mov = runTask(f.repo.registrarMovimiento(50000, "Pago proveedor", "retiro"));

        const auto movs = f.todas<LocalCajaMovimiento>();
        QCOMPARE(movs.size(), std::size_t(1));
        QCOMPARE(movs[0].id, mov.id);
        QCOMPARE(movs[0].cajaId, caja.id);
        QCOMPARE(movs[0].monto, -50000);
        QCOMPARE(movs[0].tipo, QStringLiteral("retiro"));
        QCOMPARE(movs[0].nota, QStringLiteral("Pago proveedor"));
        QVERIFY(movs[0].pendienteSync);

        const auto cola = f.cola();
        QCOMPARE(cola.size(), std::size_t(2));
        QCOMPARE(cola[1].tipoOperacion, QStringLiteral("registrar_movimiento"));
        QCOMPARE(cola[1].entidadLocalId, mov.id);
        const QJsonObject body = CajaFixture::payload(cola[1]);
        QCOMPARE(body.value("monto").toInteger(), 50000);
        QCOMPARE(body.value("tipo").toString(), QStringLiteral("retiro"));
        QCOMPARE(body.value("id").toString(), mov.id);
        QCOMPARE(body.value("nota").toString(), QStringLiteral("Pago proveedor"));
        QCOMPARE(body.value("device_id").toString(), QStringLiteral("dev-1"));
        QVERIFY(body.value("ocurrida_en").toString().endsWith('Z'));
    }

    void ingresoOfflineSinCajaLocalSoloEncola()
    {
        CajaFixture f;
        f.insertarCajaLocal("de-otro", "dev-2");
        f.server.always("POST", "/caja/movimiento", ScriptedReply::drop());

        const CajaMovimientoModel mov = runTask(f.repo.registrarMovimiento(1000, "Cambio", "ingreso"));

        QVERIFY(f.todas<LocalCajaMovimiento>().empty());
        const auto cola = f.cola();
        QCOMPARE(cola.size(), std::size_t(1));
        QCOMPARE(cola[0].entidadLocalId, mov.id);
        QCOMPARE(CajaFixture::payload(cola[0]).value("monto").toInteger(), 1000);
    }

    void cerrarOfflineConCajaLocal()
    {
        CajaFixture f;
        f.insertarCajaLocal("c-local");
        const QDateTime ahora(QDate(2026, 3, 1), QTime(20, 0, 0));
        f.repo.ahora = [&] { return ahora; };
        f.server.always("POST", "/caja/cerrar", ScriptedReply::drop());

        const CajaModel cerrada = runTask(f.repo.cerrar(150050));

        QCOMPARE(cerrada.id, QStringLiteral("c-local"));
        QCOMPARE(cerrada.montoInicial, 200000);
        QCOMPARE(cerrada.estado, QStringLiteral("cerrada"));
        QCOMPARE(cerrada.montoFinalDeclarado, std::optional<qint64>(150050));
        QCOMPARE(cerrada.nombreDispositivo, std::optional<QString>("Mostrador 2"));
        QCOMPARE(cerrada.cerradaAt, std::optional<QDateTime>(ahora));
        QVERIFY(!cerrada.diferencia && !cerrada.montoFinalCalculado);
        QVERIFY(cerrada.pendienteSync);

        const auto filas = f.todas<LocalCaja>();
        QCOMPARE(filas[0].estado, QStringLiteral("cerrada"));
        QCOMPARE(filas[0].montoFinalDeclarado, std::optional<qint64>(150050));
        QCOMPARE(filas[0].cerradaEn, std::optional<QDateTime>(ahora));
        QVERIFY(!filas[0].montoFinalCalculado && !filas[0].diferencia);
        const auto cola = f.cola();
        QCOMPARE(cola.size(), std::size_t(1));
        QCOMPARE(cola[0].tipoOperacion, QStringLiteral("cerrar_caja"));
        QCOMPARE(cola[0].entidadLocalId, QStringLiteral("c-local"));
        QCOMPARE(CajaFixture::payload(cola[0]),
                 (QJsonObject{{"monto_final_declarado", 150050},
                              {"device_id", "dev-1"},
                              {"ocurrida_en", ocurridaEnIso(ahora)}}));
    }

    void cerrarOfflineSinCajaLocalIgualEncola()
    {
        CajaFixture f;
        f.server.always("POST", "/caja/cerrar", ScriptedReply::drop());

        const CajaModel cerrada = runTask(f.repo.cerrar(5000));

        QCOMPARE(cerrada.id, QString());
        QCOMPARE(cerrada.montoInicial, 0);
        QCOMPARE(cerrada.estado, QStringLiteral("cerrada"));
        QVERIFY(cerrada.pendienteSync);
        const auto cola = f.cola();
        QCOMPARE(cola.size(), std::size_t(1));
        QCOMPARE(cola[0].tipoOperacion, QStringLiteral("cerrar_caja"));
        QCOMPARE(QUuid::fromString(cola[0].entidadLocalId).version(), QUuid::Random);
    }

    // The local row and the queued operation go together: a failing queue leaves no row behind.
    void unaSolaTransaccion_data()
    {
        QTest::addColumn<int>("operacion");
        QTest::newRow("abrir") << 0;
        QTest::newRow("movimiento") << 1;
        QTest::newRow("cerrar") << 2;
    }
    void unaSolaTransaccion()
    {
        QFETCH(int, operacion);
        CajaFixture f;
        if (operacion != 0) f.insertarCajaLocal("c-local");
        const auto antes = f.todas<LocalCaja>();
        f.romperCola();
        f.server.setFallback(ScriptedReply::drop());

        try {
            if (operacion == 0) runTask(f.repo.abrir(1000));
            if (operacion == 1) runTask(f.repo.registrarMovimiento(1000, "x", "retiro"));
            if (operacion == 2) runTask(f.repo.cerrar(1000));
            QFAIL("the failing queue must reach the caller");
        } catch (const DatabaseError&) {
        }
        QCOMPARE(f.todas<LocalCaja>(), antes);
        QVERIFY(f.todas<LocalCajaMovimiento>().empty());
        QVERIFY(f.cola().empty());
    }

    // An opening or a movement carries its id already online, and the copy
    // queued when the reply is lost carries the same: the server, which may
    // have served the first, finds it at the replay instead of making another.
    void sinRespuestaLaColaLlevaElIdEnviado_data()
    {
        QTest::addColumn<int>("operacion");
        QTest::newRow("abrir") << 0;
        QTest::newRow("movimiento") << 1;
    }
    void sinRespuestaLaColaLlevaElIdEnviado()
    {
        QFETCH(int, operacion);
        CajaFixture f;
        f.server.setFallback(ScriptedReply::drop());
        if (operacion == 0) runTask(f.repo.abrir(1000));
        if (operacion == 1) runTask(f.repo.registrarMovimiento(1000, "Cambio", "ingreso"));

        // Every attempt (the network layer may send a dropped request again) carries the same id.
        QVERIFY(!f.server.requests().isEmpty());
        const QString enviado = f.server.requests()[0].json().toObject().value("id").toString();
        QCOMPARE(QUuid::fromString(enviado).version(), QUuid::Random);
        for (const RecordedRequest& r : f.server.requests())
            QCOMPARE(r.json().toObject().value("id").toString(), enviado);
        const auto cola = f.cola();
        QCOMPARE(cola.size(), std::size_t(1));
        QCOMPARE(cola[0].entidadLocalId, enviado);
        QCOMPARE(CajaFixture::payload(cola[0]).value("id").toString(), enviado);
    }

    // While cash operations wait in the queue, the next ones join it even with
    // the server back, and the current shift is the local one: the replay then
    // posts them in the order they were made (a movement or closing sent ahead
    // of its queued opening was refused at the replay, and lost).
    void conCajaEnColaSigueLocal_data()
    {
        QTest::addColumn<int>("operacion");
        QTest::addColumn<QString>("encolada");
        QTest::newRow("abrir") << 0 << QStringLiteral("abrir_caja");
        QTest::newRow("movimiento") << 1 << QStringLiteral("registrar_movimiento");
        QTest::newRow("cerrar") << 2 << QStringLiteral("cerrar_caja");
        QTest::newRow("actual") << 3 << QString();
    }
    void conCajaEnColaSigueLocal()
    {
        QFETCH(int, operacion);
        QFETCH(QString, encolada);
        CajaFixture f;
        f.server.setFallback(ScriptedReply::drop());
        const CajaModel abierta = runTask(f.repo.abrir(100000));
        QCOMPARE(f.cola().size(), std::size_t(1));
        f.server.clearRequests();
        f.server.setFallback(ScriptedReply::json(201, cajaJson("c-servidor")));

        if (operacion == 0) QVERIFY(runTask(f.repo.abrir(2000)).pendienteSync);
        if (operacion == 1) runTask(f.repo.registrarMovimiento(1000, "Cambio", "ingreso"));
        if (operacion == 2) QCOMPARE(runTask(f.repo.cerrar(5000)).id, abierta.id);
        if (operacion == 3) {
            const auto caja = runTask(f.repo.actual());
            QVERIFY(caja && caja->pendienteSync);
            QCOMPARE(caja->id, abierta.id);
        }

        QVERIFY(f.server.requests().isEmpty());
        const auto cola = f.cola();
        QCOMPARE(cola.size(), std::size_t(encolada.isEmpty() ? 1 : 2));
        QCOMPARE(cola[0].tipoOperacion, QStringLiteral("abrir_caja"));
        if (!encolada.isEmpty()) QCOMPARE(cola[1].tipoOperacion, encolada);
    }

    // Only cash operations still waiting hold the cash local: a rejected one
    // (never replayed) or a waiting customer does not.
    void sinCajaEsperandoVaAlServidor()
    {
        CajaFixture f;
        f.run([](DbTx& tx) {
            encolarOperacion(tx, QStringLiteral("c-rechazada"), QDateTime::currentDateTime(), QJsonObject(),
                             tipos_operacion::kAbrirCaja);
            tx.ejecutar(QStringLiteral("UPDATE operaciones_pendientes SET estado = 'fallida'"));
            encolarOperacion(tx, QStringLiteral("cli-1"), QDateTime::currentDateTime(), QJsonObject(),
                             tipos_operacion::kCrearCliente);
        });
        f.server.enqueue("POST", "/caja/abrir", ScriptedReply::json(201, cajaJson("c-1")));
        const CajaModel caja = runTask(f.repo.abrir(1000));
        QCOMPARE(caja.id, QStringLiteral("c-1"));
        QVERIFY(!caja.pendienteSync);
        QCOMPARE(f.cola().size(), std::size_t(2));
    }

    void errorDelServidorNoUsaLaBase_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("abrir") << QByteArray("/caja/abrir");
        QTest::newRow("movimiento") << QByteArray("/caja/movimiento");
        QTest::newRow("cerrar") << QByteArray("/caja/cerrar");
    }
    void errorDelServidorNoUsaLaBase()
    {
        QFETCH(QByteArray, path);
        CajaFixture f;
        f.insertarCajaLocal("c-local");
        f.server.enqueue("POST", QString::fromLatin1(path),
                         ScriptedReply::json(422, QJsonObject{{"message", "Ya hay una caja abierta."}}));
        try {
            if (path.endsWith("abrir")) runTask(f.repo.abrir(1000));
            if (path.endsWith("movimiento")) runTask(f.repo.registrarMovimiento(1000, "x", "ingreso"));
            if (path.endsWith("cerrar")) runTask(f.repo.cerrar(1000));
            QFAIL("expected ApiError");
        } catch (const ApiError& e) {
            QCOMPARE(e.status(), 422);
        }
        QVERIFY(f.cola().empty());
        QCOMPARE(f.todas<LocalCaja>().size(), std::size_t(1));
        QCOMPARE(f.todas<LocalCaja>()[0].estado, QStringLiteral("abierta"));
    }

    void actualOnline()
    {
        CajaFixture f;
        QJsonObject reply = cajaJson("c-1");
        reply.insert("resumen", resumenJson(123400));
        f.server.enqueue("GET", "/caja/actual", ScriptedReply::json(200, reply));
        const auto caja = runTask(f.repo.actual());
        QVERIFY(caja);
        QCOMPARE(caja->id, QStringLiteral("c-1"));
        QCOMPARE(caja->resumen->totalEfectivo, 123400);
        QVERIFY(!caja->pendienteSync);
        QCOMPARE(f.server.requestsTo("/caja/actual").value(0).query, QStringLiteral("device_id=dev-1"));
    }

    void actualSinResumenNoQuedaPendiente()
    {
        CajaFixture f;
        f.server.enqueue("GET", "/caja/actual", ScriptedReply::json(200, cajaJson("c-1")));
        const auto caja = runTask(f.repo.actual());
        QVERIFY(caja && !caja->resumen);
        QVERIFY(!caja->pendienteSync);
    }

    // 404 means no open shift, even when a local open shift exists.
    void actual404EsNingunaSinMirarLaBase()
    {
        CajaFixture f;
        f.insertarCajaLocal("c-local");
        f.server.enqueue("GET", "/caja/actual", ScriptedReply::json(404, QJsonObject{{"message", "No hay"}}));
        QVERIFY(!runTask(f.repo.actual()));
    }

    void actualSinRespuestaUsaLaCajaLocal()
    {
        CajaFixture f;
        f.insertarCajaLocal("de-otro", "dev-2");
        f.server.setFallback(ScriptedReply::drop());
        QVERIFY(!runTask(f.repo.actual()));

        f.insertarCajaLocal("c-local");
        const auto caja = runTask(f.repo.actual());
        QVERIFY(caja);
        QCOMPARE(caja->id, QStringLiteral("c-local"));
        QCOMPARE(caja->montoInicial, 200000);
        QCOMPARE(caja->nombreDispositivo, std::optional<QString>("Mostrador 2"));
        QVERIFY(caja->pendienteSync);
        QVERIFY(!caja->resumen && !caja->usuario);

        // Two open local shifts of this device: the lookup fails.
        f.insertarCajaLocal("c-local-2");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTask(f.repo.actual()));
    }

    void actualErrorDelServidorSeRegistraYPasa()
    {
        CajaFixture f;
        f.insertarCajaLocal("c-local");
        f.server.enqueue("GET", "/caja/actual", ScriptedReply::json(500, QJsonObject{{"message", "Caído"}}));
        // The status and the shape of the body are logged; the server's texts are not.
        QTest::failOnWarning(QRegularExpression("Caído"));
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^CajaRepository\\.actual\\(\\) falló: status 500 body objeto con \\{message\\}$"));
        try {
            runTask(f.repo.actual());
            QFAIL("expected ApiError");
        } catch (const ApiError& e) {
            QCOMPARE(e.status(), 500);
        }
    }

    void actualRespuestaIlegibleSeRegistraYPasa()
    {
        CajaFixture f;
        f.server.enqueue("GET", "/caja/actual", ScriptedReply::json(200, QJsonObject{{"id", "c-1"}}));
        // The shape of the reply is logged, never its values.
        QTest::failOnWarning(QRegularExpression("c-1"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^CajaRepository\\.actual\\(\\) falló parseando la respuesta: "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Body recibido: objeto con \\{id\\}$"));
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.actual()));
    }

    void historialPrimeraPagina()
    {
        CajaFixture f;
        QJsonObject cerrada = cajaJson("c-0", "cerrada");
        cerrada.insert("diferencia", -1200);
        f.server.enqueue("GET", "/caja/historial",
                         ScriptedReply::json(200,
                                             QJsonObject{{"data", QJsonArray{cajaJson("c-1"), cerrada}},
                                                         {"current_page", 1},
                                                         {"last_page", 3},
                                                         {"total", 61}}));
        const auto pagina = runTask(f.repo.historial());
        QCOMPARE(pagina.data.size(), 2);
        QCOMPARE(pagina.data[1].diferencia, std::optional<qint64>(-1200));
        QCOMPARE(f.server.requestsTo("/caja/historial").value(0).query, QString());
    }

    // A closing that reached the server twice (the first reply lost, the request
    // sent again): the second is refused, and the history tells whether the
    // shift shown open was closed with this amount.
    void cerrarRechazadoMiraElHistorial_data()
    {
        QTest::addColumn<QString>("turnoId");
        QTest::addColumn<QJsonValue>("enHistorial");  // the shift as the history lists it; null: history fails
        QTest::addColumn<bool>("hecho");
        QJsonObject cerrada = cajaJson("c-1", "cerrada");
        cerrada.insert("monto_final_declarado", 150000);
        QJsonObject otroMonto = cerrada;
        otroMonto.insert("monto_final_declarado", 140000);
        QJsonObject otroTurno = cerrada;
        otroTurno.insert("id", "c-0");
        QTest::newRow("cerrada con el monto") << "c-1" << QJsonValue(cerrada) << true;
        QTest::newRow("cerrada con otro monto") << "c-1" << QJsonValue(otroMonto) << false;
        QTest::newRow("sigue abierta") << "c-1" << QJsonValue(cajaJson("c-1")) << false;
        QTest::newRow("otro turno") << "c-1" << QJsonValue(otroTurno) << false;
        QTest::newRow("historial falla") << "c-1" << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("sin turno conocido") << "" << QJsonValue(cerrada) << false;
    }
    void cerrarRechazadoMiraElHistorial()
    {
        QFETCH(QString, turnoId);
        QFETCH(QJsonValue, enHistorial);
        QFETCH(bool, hecho);
        CajaFixture f;
        const QJsonObject rechazo{
            {"message", "No hay una caja abierta en este dispositivo."},
            {"errors", QJsonObject{{"device_id", QJsonArray{"No hay una caja abierta en este dispositivo."}}}}};
        f.server.enqueue("POST", "/caja/cerrar", ScriptedReply::json(422, rechazo));
        if (enHistorial.isNull()) f.server.always("GET", "/caja/historial", ScriptedReply::json(500, QJsonObject{}));
        else
            f.server.always("GET", "/caja/historial",
                            ScriptedReply::json(200,
                                                QJsonObject{{"data", QJsonArray{cajaJson("c-2"), enHistorial}},
                                                            {"current_page", 1},
                                                            {"last_page", 1},
                                                            {"total", 2}}));

        if (hecho) {
            const CajaModel cerrada = runTask(f.repo.cerrar(150000, turnoId));
            QCOMPARE(cerrada.id, QStringLiteral("c-1"));
            QCOMPARE(cerrada.estado, QStringLiteral("cerrada"));
            QCOMPARE(cerrada.montoFinalDeclarado, std::optional<qint64>(150000));
        } else {
            try {
                runTask(f.repo.cerrar(150000, turnoId));
                QFAIL("the refusal must stand");
            } catch (const ApiError& e) {
                QCOMPARE(e.status(), 422);
            }
        }
        QVERIFY(f.cola().empty());
        QCOMPARE(f.server.requestsTo("/caja/historial").isEmpty(), turnoId.isEmpty());
    }

    // After cerrar the controller holds no open shift, online or offline.
    void controladorCerrarDejaSinCaja_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }
    void controladorCerrarDejaSinCaja()
    {
        QFETCH(bool, online);
        CajaFixture f;
        f.insertarCajaLocal("c-local");
        QJsonObject abierta = cajaJson("c-local");
        abierta.insert("resumen", resumenJson(200000));
        f.server.enqueue("GET", "/caja/actual", ScriptedReply::json(200, abierta));
        if (online) {
            QJsonObject cerrada = cajaJson("c-local", "cerrada");
            cerrada.insert("monto_final_declarado", 150000);
            f.server.enqueue("POST", "/caja/cerrar", ScriptedReply::json(200, cerrada));
        } else {
            f.server.always("POST", "/caja/cerrar", ScriptedReply::drop());
        }
        CajaController controller(f.repo);
        QTRY_VERIFY(!controller.estado().isLoading());
        QVERIFY(controller.estado().value()->estaAbierta());

        QSignalSpy spy(&controller, &CajaController::changed);
        const CajaModel cerrada = runTask(controller.cerrar(150000));
        QCOMPARE(cerrada.estado, QStringLiteral("cerrada"));
        QCOMPARE(cerrada.pendienteSync, !online);
        QVERIFY(controller.estado().hasData());
        QVERIFY(!controller.estado().value());
        QVERIFY(!spy.isEmpty());
    }

    void controladorAbrirYMovimientoRecargan()
    {
        CajaFixture f;
        f.server.enqueue("GET", "/caja/actual", ScriptedReply::json(404, QJsonObject{}));
        CajaController controller(f.repo);
        QTRY_VERIFY(!controller.estado().isLoading());
        QVERIFY(!controller.estado().value());

        QJsonObject abierta = cajaJson("c-1");
        abierta.insert("resumen", resumenJson(100000));
        f.server.enqueue("POST", "/caja/abrir", ScriptedReply::json(201, cajaJson("c-1")));
        f.server.enqueue("GET", "/caja/actual", ScriptedReply::json(200, abierta));
        runTask(controller.abrir(100000));
        QCOMPARE(controller.estado().value()->resumen->totalEfectivo, 100000);

        abierta.insert("resumen", resumenJson(90000));
        f.server.enqueue("POST", "/caja/movimiento",
                         ScriptedReply::json(201, QJsonObject{{"id", "m-1"}, {"tipo", "retiro"}, {"monto", -10000}}));
        f.server.enqueue("GET", "/caja/actual", ScriptedReply::json(200, abierta));
        const CajaMovimientoModel mov = runTask(controller.registrarMovimiento(10000, "x", "retiro"));
        QCOMPARE(mov.id, QStringLiteral("m-1"));
        QCOMPARE(controller.estado().value()->resumen->totalEfectivo, 90000);
        QCOMPARE(f.server.requestsTo("/caja/actual").size(), 3);
    }

    void controladorErrorLlegaAlLlamador()
    {
        CajaFixture f;
        f.server.enqueue("GET", "/caja/actual", ScriptedReply::json(404, QJsonObject{}));
        CajaController controller(f.repo);
        QTRY_VERIFY(!controller.estado().isLoading());
        f.server.enqueue("POST", "/caja/abrir",
                         ScriptedReply::json(403, QJsonObject{{"message", "No tenés permiso."}}));
        QVERIFY_THROWS_EXCEPTION(ApiError, runTask(controller.abrir(1000)));
        QVERIFY(!controller.estado().value());
    }
};

static RegisterTest<TestCajaRepository> registerTestCajaRepository;
#include "test_caja_repository.moc"
