// The operations not yet synchronised: told in words, retried in their place
// and replayed once, discarded only after a confirmation; and the view the
// sync indicator opens.

#include "offline_fixture.h"

#include "core/offline/connectivity_service.h"
#include "core/offline/operaciones_sin_sincronizar.h"
#include "core/offline/operaciones_sin_sincronizar_dialog.h"
#include "core/offline/sync_status_indicator.h"
#include "core/widgets/dialogo_confirmacion.h"
#include "support/fake_shell.h"
#include "support/sync_de_prueba.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kRechazo = QStringLiteral(
    R"({"message":"El artículo no existe.","errors":{"items.0.articulo_id":["El artículo no existe."]}})");

struct Cola : SyncFixture {
    void venta(const QString& id, qint64 total, std::optional<QString> cliente = std::nullopt)
    {
        LocalVenta v;
        v.id = id;
        v.clienteId = cliente;
        v.formaPago = QStringLiteral("efectivo");
        v.tipoComprobante = QStringLiteral("ticket");
        v.total = total;
        v.ocurridaEn = QDateTime(QDate(2026, 3, 5), QTime(18, 5));
        v.pendienteSync = true;
        QJsonObject body{{"id", id}, {"forma_pago", "efectivo"}};
        if (cliente) body.insert("cliente_id", *cliente);
        run([&](DbTx& tx) {
            tx.insertar(v);
            encolarOperacion(tx, id, v.ocurridaEn, body, tipos_operacion::kCrearVenta);
        });
    }
    void cliente(const QString& id, const QString& nombre)
    {
        LocalCliente c;
        c.id = id;
        c.nombre = nombre;
        run([&](DbTx& tx) { tx.insertar(c); });
    }
    void rechazar(const QString& localId, const QString& error = kRechazo)
    {
        run([&](DbTx& tx) {
            tx.ejecutar(QStringLiteral("UPDATE operaciones_pendientes SET estado = 'fallida', intentos = 1, "
                                       "ultimo_error = ? WHERE entidad_local_id = ?"),
                        {error, localId}, {QStringLiteral("operaciones_pendientes")});
        });
    }
    qint64 idDe(const QString& localId)
    {
        return entero(QStringLiteral("SELECT id FROM operaciones_pendientes WHERE entidad_local_id = ?"), {localId});
    }
    qint64 pendienteSyncDeVenta(const QString& id)
    {
        return entero(QStringLiteral("SELECT pendiente_sync FROM local_ventas WHERE id = ?"), {id});
    }
    QStringList idsPosteados() const
    {
        QStringList ids;
        for (const RecordedRequest& r : server.requestsTo("/ventas")) ids << r.json()["id"].toString();
        return ids;
    }
};

QString texto(QWidget* w, const QString& name)
{
    auto* l = w->findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("<falta %1>").arg(name);
}

}  // namespace

class TestOperacionesSinSincronizar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cadaOperacionEnPalabras()
    {
        Cola c;
        c.cliente("c1", "Ana Pérez");
        c.venta("v1", 123450, "c1");
        c.encolar("m1", "registrar_movimiento",
                  {{"id", "m1"}, {"tipo", "retiro"}, {"monto", 5000}, {"nota", "Compra de hielo"}});
        c.encolar("c2", "crear_cliente", {{"id", "c2"}, {"nombre", "Beto Díaz"}, {"dni_cuit", "20-1-3"}});
        c.encolar("k1", "abrir_caja", {{"id", "k1"}, {"monto_inicial", 200000}, {"nombre_dispositivo", "Mostrador 1"}});
        c.rechazar("v1");

        const QList<OperacionSinSincronizar> ops = runTask(listarOperacionesSinSincronizar(*c.db));
        QCOMPARE(ops.size(), 4);
        QCOMPARE(ops[0].titulo, QStringLiteral("Venta"));
        QVERIFY(ops[0].rechazada);
        QCOMPARE(ops[0].monto, std::optional<qint64>(123450));
        QCOMPARE(ops[0].lineas, QStringList{"Cliente: Ana Pérez"});
        QCOMPARE(ops[0].ocurridaEn, QDateTime(QDate(2026, 3, 5), QTime(18, 5)));
        QCOMPARE(ops[0].respuestaDelServidor, std::optional<QString>("El artículo no existe."));
        QVERIFY2(ops[0].alDescartar.startsWith("Se pierde la venta de $ 1.234,50 del 05/03/2026 18:05"),
                 qPrintable(ops[0].alDescartar));

        QCOMPARE(ops[1].titulo, QStringLiteral("Retiro de efectivo"));
        QVERIFY(!ops[1].rechazada);
        QVERIFY(!ops[1].respuestaDelServidor);
        QCOMPARE(ops[1].monto, std::optional<qint64>(5000));
        QCOMPARE(ops[1].lineas, QStringList{"Motivo: Compra de hielo"});

        QCOMPARE(ops[2].titulo, QStringLiteral("Cliente nuevo"));
        QCOMPARE(ops[2].lineas, (QStringList{"Nombre: Beto Díaz", "DNI/CUIT: 20-1-3"}));
        QVERIFY(!ops[2].monto);

        QCOMPARE(ops[3].titulo, QStringLiteral("Apertura de caja"));
        QCOMPARE(ops[3].monto, std::optional<qint64>(200000));
        QCOMPARE(ops[3].lineas, QStringList{"Mostrador: Mostrador 1"});
    }

    void mensajeDelRechazo_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("mensaje y campos iguales") << kRechazo << "El artículo no existe.";
        QTest::newRow("mensaje y otro campo")
            << R"({"message":"Revisá los datos.","errors":{"monto":["El monto debe ser positivo."]}})"
            << "Revisá los datos. El monto debe ser positivo.";
        QTest::newRow("texto suelto") << "Service Unavailable"
                                      << "Service Unavailable";
        QTest::newRow("objeto sin mensaje") << R"({"codigo":7})"
                                            << R"({"codigo":7})";
    }
    void mensajeDelRechazo()
    {
        QFETCH(QString, guardado);
        QFETCH(QString, mensaje);
        QCOMPARE(::mensajeDelRechazo(guardado), mensaje);
    }

    // A refused sale put back goes in its original place, before what was
    // queued after it, and reaches the server exactly once.
    void reintentarVuelveASuLugarYSeEnviaUnaVez()
    {
        Cola c;
        c.venta("va", 1000);
        c.venta("vb", 2000);
        c.server.enqueue("POST", "/ventas", ScriptedReply::json(422, QJsonObject{{"message", "Sin stock"}}));
        c.server.enqueue("POST", "/ventas", ScriptedReply::json(201, QJsonObject{}));
        runTask(c.sync.reproducirOperacionesPendientes());
        QCOMPARE(c.idsPosteados(), (QStringList{"va", "vb"}));
        const qint64 idA = c.idDe("va");
        c.venta("vc", 3000);

        QVERIFY(runTask(reintentarOperacion(*c.db, idA)));
        QVERIFY(!runTask(reintentarOperacion(*c.db, idA)));  // no longer refused
        QCOMPARE(c.idDe("va"), idA);
        c.server.always("POST", "/ventas", ScriptedReply::json(201, QJsonObject{}));
        c.server.clearRequests();
        runTask(c.sync.reproducirOperacionesPendientes());
        QCOMPARE(c.idsPosteados(), (QStringList{"va", "vc"}));
        QCOMPARE(c.pendienteSyncDeVenta("va"), qint64(0));
        runTask(c.sync.reproducirOperacionesPendientes());
        QCOMPARE(c.idsPosteados(), (QStringList{"va", "vc"}));  // once
        QCOMPARE(c.entero("SELECT COUNT(*) FROM operaciones_pendientes"), qint64(0));
    }

    void descartarSoloUnaRechazadaYLiberaSuFila()
    {
        Cola c;
        c.venta("v1", 1000);
        const qint64 id = c.idDe("v1");
        QVERIFY(!runTask(descartarOperacion(*c.db, id)));  // waiting: never dropped
        QCOMPARE(c.entero("SELECT COUNT(*) FROM operaciones_pendientes"), qint64(1));
        c.rechazar("v1");
        QVERIFY(runTask(descartarOperacion(*c.db, id)));
        QCOMPARE(c.entero("SELECT COUNT(*) FROM operaciones_pendientes"), qint64(0));
        QCOMPARE(c.pendienteSyncDeVenta("v1"), qint64(0));
        QCOMPARE(c.entero("SELECT COUNT(*) FROM local_ventas"), qint64(1));  // the row stays
    }

    // The view: the refused sale in words with the server's answer; "Descartar"
    // asks first and says what is lost; "Reintentar" queues it again and runs.
    void laVistaDescartaSoloTrasConfirmar()
    {
        Cola c;
        c.cliente("c1", "Ana Pérez");
        c.venta("v1", 123450, "c1");
        c.rechazar("v1");
        const qint64 id = c.idDe("v1");
        OperacionesSinSincronizarProvider provider(*c.db);
        OperacionesSinSincronizarDialog vista(*c.db, provider, nullptr);
        vista.show();
        QCOMPARE(vista.windowTitle(), QStringLiteral("Operaciones sin sincronizar"));
        QWidget* fila = nullptr;
        QTRY_VERIFY((fila = vista.findChild<QWidget*>(QStringLiteral("operacion%1").arg(id))));
        QCOMPARE(texto(fila, "operacionTitulo"), QStringLiteral("Venta · $ 1.234,50"));
        QCOMPARE(texto(fila, "operacionEstado"), QStringLiteral("Rechazada"));
        QCOMPARE(texto(fila, "operacionFecha"), QStringLiteral("05/03/2026 18:05"));
        QCOMPARE(texto(fila, "operacionLinea"), QStringLiteral("Cliente: Ana Pérez"));
        QCOMPARE(texto(fila, "operacionRespuesta"), QStringLiteral("Respuesta del servidor: El artículo no existe."));
        auto* descartar = fila->findChild<QPushButton*>("descartar");
        QCOMPARE(descartar->accessibleName(), QStringLiteral("Descartar"));
        QCOMPARE(fila->findChild<QPushButton*>("reintentar")->accessibleName(), QStringLiteral("Reintentar"));

        descartar->click();
        QTRY_VERIFY(vista.confirmacionAbierta() && vista.confirmacionAbierta()->isVisible());
        const QString aviso = texto(vista.confirmacionAbierta(), "confirmacionTexto");
        QVERIFY2(aviso.startsWith("Se pierde la venta de $ 1.234,50 del 05/03/2026 18:05")
                     && aviso.endsWith("Esto no se puede deshacer."),
                 qPrintable(aviso));
        QVERIFY(vista.confirmacionAbierta()->botonCancelar()->isDefault());
        vista.confirmacionAbierta()->botonCancelar()->click();
        QTRY_VERIFY(!vista.confirmacionAbierta());
        QCOMPARE(c.entero("SELECT COUNT(*) FROM operaciones_pendientes"), qint64(1));
        QCOMPARE(c.pendienteSyncDeVenta("v1"), qint64(1));

        descartar->click();
        QTRY_VERIFY(vista.confirmacionAbierta() && vista.confirmacionAbierta()->isVisible());
        vista.confirmacionAbierta()->botonConfirmar()->click();
        QTRY_COMPARE(c.entero("SELECT COUNT(*) FROM operaciones_pendientes"), qint64(0));
        QCOMPARE(c.pendienteSyncDeVenta("v1"), qint64(0));
        QTRY_COMPARE(texto(&vista, "operacionesEstado"), QStringLiteral("No hay operaciones sin sincronizar."));
        QCOMPARE(texto(&vista, "operacionesAviso"), QStringLiteral("Operación descartada."));
    }

    void laVistaReintentaYSincroniza()
    {
        Cola c;
        c.venta("v1", 1000);
        c.rechazar("v1", QStringLiteral("Service Unavailable"));
        const qint64 id = c.idDe("v1");
        FakeConnectivityMonitor monitor;
        ConnectivityService conectividad(&monitor);
        int corridas = 0;
        SyncController sync(
            conectividad,
            [&]() -> QCoro::Task<void> {
                ++corridas;
                co_return;
            },
            [] { return true; });
        OperacionesSinSincronizarProvider provider(*c.db);
        OperacionesSinSincronizarDialog vista(*c.db, provider, &sync);
        vista.show();
        QPushButton* reintentar = nullptr;
        QTRY_VERIFY((reintentar = vista.findChild<QPushButton*>("reintentar")));
        reintentar->click();
        QTRY_COMPARE(corridas, 1);
        QCOMPARE(c.entero("SELECT estado = 'pendiente' FROM operaciones_pendientes WHERE id = ?", {id}), qint64(1));
        QTRY_COMPARE(texto(&vista, "operacionEstado"), QStringLiteral("En espera"));
        QVERIFY(!vista.findChild<QPushButton*>("reintentar"));  // a waiting one offers nothing
    }

    // The indicator of the top bar opens the view by click, Enter or Space.
    void elIndicadorAbreLaVista_data()
    {
        QTest::addColumn<int>("tecla");  // 0: click
        QTest::newRow("clic") << 0;
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("espacio") << int(Qt::Key_Space);
    }
    void elIndicadorAbreLaVista()
    {
        QFETCH(int, tecla);
        ScopeFixture f;
        instalarSyncDePrueba(f.scope);
        QWidget ventana;
        auto* indicador = new SyncStatusIndicator(f.scope, &ventana);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        QCOMPARE(indicador->focusPolicy(), Qt::StrongFocus);
        if (tecla == 0) {
            QTest::mouseClick(indicador, Qt::LeftButton);
        } else {
            indicador->setFocus();
            QTest::keyClick(indicador, Qt::Key(tecla));
        }
        OperacionesSinSincronizarDialog* vista = nullptr;
        QTRY_VERIFY((vista = ventana.findChild<OperacionesSinSincronizarDialog*>()) && vista->isVisible());
        QTRY_COMPARE(texto(vista, "operacionesEstado"), QStringLiteral("No hay operaciones sin sincronizar."));
        QTest::keyClick(vista, Qt::Key_Escape);
        QTRY_VERIFY(!ventana.findChild<OperacionesSinSincronizarDialog*>());
    }
};

static RegisterTest<TestOperacionesSinSincronizar> registerTestOperacionesSinSincronizar;
#include "test_operaciones_sin_sincronizar.moc"
