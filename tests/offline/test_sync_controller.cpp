// When synchronisation runs, its states, and the indicator in the top bar.

#include "offline_fixture.h"

#include "core/network/estado_servidor.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/operaciones_pendientes_count_provider.h"
#include "core/platform/conectividad.h"
#include "core/state/app_scope.h"
#include "support/fake_shell.h"
#include "core/offline/sync_controller.h"
#include "core/offline/sync_status_indicator.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A run that waits until the test lets it finish.
class Puerta : public QObject {
    Q_OBJECT
public:
    int corridas = 0;
    bool abierta = true;
    std::optional<QString> fallarCon;
    QCoro::Task<void> correr()
    {
        ++corridas;
        if (!abierta) co_await qCoro(this, &Puerta::abrir);
        if (fallarCon) throw AppError(*fallarCon);
    }
Q_SIGNALS:
    void abrir();
};

struct ControllerFixture {
    FakeConnectivityMonitor monitor;
    ConnectivityService conectividad{&monitor};
    Puerta puerta;
    bool sesion = true;
    QDateTime ahora = QDateTime::fromSecsSinceEpoch(1767225600);
    SyncController controller{conectividad, [this] { return puerta.correr(); }, [this] { return sesion; },
                              std::chrono::milliseconds(120000), [this] { return ahora; }};
};

}  // namespace

class TestSyncController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noNetworkGivesSinConexionWithoutARun()
    {
        ControllerFixture f;
        f.monitor.online = false;
        QCOMPARE(f.controller.state().estado, SyncEstado::desconocido);
        runTask(f.controller.sincronizar());
        QCOMPARE(f.controller.state().estado, SyncEstado::sinConexion);
        QCOMPARE(f.puerta.corridas, 0);
    }

    void noRequestWithoutNetworkAgainstTheServer()
    {
        SyncFixture s;
        FakeConnectivityMonitor monitor;
        monitor.online = false;
        ConnectivityService conectividad(&monitor);
        s.encolar("v1", "crear_venta", {{"id", "v1"}});
        SyncController controller(
            conectividad, [&] { return s.sync.sincronizar(); }, [] { return true; });
        runTask(controller.sincronizar());
        QCOMPARE(controller.state().estado, SyncEstado::sinConexion);
        QCOMPARE(s.server.requests().size(), 0);
    }

    void triggersDuringARunAreDropped()
    {
        ControllerFixture f;
        f.puerta.abierta = false;
        auto primera = f.controller.sincronizar();
        QCOMPARE(f.controller.state().estado, SyncEstado::sincronizando);
        QVERIFY(f.controller.enCurso());
        runTask(f.controller.sincronizar());  // returns at once
        f.controller.iniciar();
        f.monitor.setOnline(false);
        f.monitor.setOnline(true);  // connectivity returns during the run
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(f.puerta.corridas, 1);
        Q_EMIT f.puerta.abrir();
        runTask(std::move(primera));
        QCOMPARE(f.controller.state().estado, SyncEstado::sincronizado);
        QVERIFY(!f.controller.enCurso());
    }

    void aSignInDuringARunIsFollowedByAnotherRun()
    {
        ControllerFixture f;
        f.controller.sincronizarOtraVez();  // not started yet: nothing
        QCOMPARE(f.puerta.corridas, 0);
        f.puerta.abierta = false;
        f.controller.iniciar();
        QTRY_COMPARE(f.puerta.corridas, 1);
        // Another business signs in while the run of the earlier one is in flight.
        f.controller.sincronizarOtraVez();
        f.controller.sincronizarOtraVez();
        QCOMPARE(f.puerta.corridas, 1);
        f.puerta.abierta = true;
        Q_EMIT f.puerta.abrir();
        QTRY_COMPARE(f.puerta.corridas, 2);  // one more, not two
        QTRY_VERIFY(!f.controller.enCurso());
        QCoreApplication::processEvents();
        QCOMPARE(f.puerta.corridas, 2);
        // Without a run in progress it starts at once.
        f.controller.sincronizarOtraVez();
        QTRY_COMPARE(f.puerta.corridas, 3);
    }

    void failureKeepsTheLastSuccess()
    {
        ControllerFixture f;
        runTask(f.controller.sincronizar());
        QCOMPARE(f.controller.state(), (SyncState{SyncEstado::sincronizado, f.ahora, std::nullopt}));
        const QDateTime exito = f.ahora;
        f.ahora = f.ahora.addSecs(120);
        f.puerta.fallarCon = QStringLiteral("sin respuesta del servidor");
        runTask(f.controller.sincronizar());
        QCOMPARE(f.controller.state(),
                 (SyncState{SyncEstado::error, exito, QStringLiteral("sin respuesta del servidor")}));
        QVERIFY(SyncStatusIndicator::tooltipDe(f.controller.state(), 0)
                    .startsWith(QStringLiteral("Error al sincronizar: ")));
        QCOMPARE(SyncStatusIndicator::colorDe(f.controller.state().estado), QColor("#E0505F"));
        f.monitor.online = false;
        runTask(f.controller.sincronizar());
        QCOMPARE(f.controller.state(), (SyncState{SyncEstado::sinConexion, exito, std::nullopt}));
        f.monitor.online = true;
        f.puerta.fallarCon.reset();
        runTask(f.controller.sincronizar());
        QCOMPARE(f.controller.state().ultimaSincronizacion, std::optional<QDateTime>(f.ahora));
    }

    void nobodySignedInMeansNoRun()
    {
        ControllerFixture f;
        f.sesion = false;
        runTask(f.controller.sincronizar());
        QCOMPARE(f.puerta.corridas, 0);
        QCOMPARE(f.controller.state().estado, SyncEstado::desconocido);
    }

    void startRunsOnceAndOnRegainedConnectivityAndOnTicks()
    {
        FakeConnectivityMonitor monitor;
        ConnectivityService conectividad(&monitor);
        Puerta puerta;
        SyncController controller(
            conectividad, [&] { return puerta.correr(); }, [] { return true; }, std::chrono::milliseconds(30));
        QCOMPARE(puerta.corridas, 0);
        controller.iniciar();
        QTRY_VERIFY(puerta.corridas >= 1);  // right after start
        QTRY_VERIFY(puerta.corridas >= 3);  // then the timer

        ControllerFixture g;
        g.controller.iniciar();
        QTRY_COMPARE(g.puerta.corridas, 1);
        g.monitor.setOnline(false);
        QCOMPARE(g.puerta.corridas, 1);
        g.monitor.setOnline(true);
        QTRY_COMPARE(g.puerta.corridas, 2);
    }

    // The server answering again after not answering starts one run, even
    // while a run it would overlap is still going.
    void theServerAnsweringAgainStartsOneRun()
    {
        ControllerFixture f;
        int sondeos = 0;
        EstadoServidor servidor(std::chrono::hours(1), [&] { ++sondeos; });
        QSignalSpy volvio(&servidor, &EstadoServidor::volvio);
        f.controller.seguirServidor(&servidor);
        f.controller.iniciar();
        QTRY_COMPARE(f.puerta.corridas, 1);

        servidor.registrarSinRespuesta();
        servidor.sondearAhora();
        servidor.sondearAhora();  // one check at a time
        QCOMPARE(sondeos, 1);
        servidor.registrarRespuesta();
        servidor.registrarRespuesta();  // answering already: nothing new
        QCOMPARE(volvio.count(), 1);
        QTRY_COMPARE(f.puerta.corridas, 2);
        QTRY_VERIFY(!f.controller.enCurso());

        f.puerta.abierta = false;
        servidor.registrarSinRespuesta();
        servidor.registrarRespuesta();
        QTRY_COMPARE(f.puerta.corridas, 3);
        servidor.registrarSinRespuesta();
        servidor.registrarRespuesta();  // during that run: dropped
        QCOMPARE(volvio.count(), 3);
        Q_EMIT f.puerta.abrir();
        QTRY_VERIFY(!f.controller.enCurso());
        QCOMPARE(f.puerta.corridas, 3);
    }

    void tooltips_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("pendientes");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("0") << int(SyncEstado::sincronizado) << 0 << "Sincronizado";
        QTest::newRow("1") << int(SyncEstado::sinConexion) << 1 << "Sin conexión\n1 operación sin sincronizar";
        QTest::newRow("3") << int(SyncEstado::sincronizando) << 3 << "Sincronizando...\n3 operaciones sin sincronizar";
        QTest::newRow("desconocido") << int(SyncEstado::desconocido) << 0 << "Iniciando...";
    }
    void tooltips()
    {
        QFETCH(int, estado);
        QFETCH(int, pendientes);
        QFETCH(QString, tooltip);
        QCOMPARE(SyncStatusIndicator::tooltipDe(SyncState{SyncEstado(estado), {}, {}}, pendientes), tooltip);
    }

    void indicatorShowsTheLiveCount()
    {
        DbFixture db;
        ControllerFixture f;
        f.monitor.online = false;
        OperacionesPendientesCountProvider count(*db.db);
        SyncStatusIndicator indicator(f.controller, count);
        indicator.show();  // starts the controller: no network
        QTRY_COMPARE(f.controller.state().estado, SyncEstado::sinConexion);
        auto* label = indicator.findChild<QLabel*>(QStringLiteral("syncCount"));
        QVERIFY(label);
        QTRY_COMPARE(indicator.toolTip(), QStringLiteral("Sin conexión"));
        QVERIFY(!label->isVisible());
        QCOMPARE(indicator.colorActual(), QColor("#E0505F"));

        runTask(encolarOperacion(*db.db, "v1", QDateTime::currentDateTime(), {}, "crear_venta"));
        QTRY_COMPARE(indicator.toolTip(), QStringLiteral("Sin conexión\n1 operación sin sincronizar"));
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("1"));
        QCOMPARE(indicator.accessibleName(), indicator.toolTip());
        QCOMPARE(label->font().bold(), true);
        QCOMPARE(label->font().pointSize(), 11);
    }

    // After a run the dot tells whether anything still waits or was refused.
    void indicatorStates_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("pendientes");
        QTest::addColumn<int>("rechazadas");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("nada en espera") << int(SyncEstado::sincronizado) << 0 << 0 << "#1e9e6f"
                                        << "Sincronizado";
        QTest::newRow("en espera tras la corrida")
            << int(SyncEstado::sincronizado) << 2 << 0 << "#e8a23c"
            << "Sincronizado, con operaciones en espera\n2 operaciones sin sincronizar";
        QTest::newRow("rechazada") << int(SyncEstado::sincronizado) << 0 << 1 << "#e0505f"
                                   << "Sincronizado, con operaciones rechazadas\n1 operación rechazada por el servidor";
        QTest::newRow("ambas") << int(SyncEstado::sincronizado) << 1 << 2 << "#e0505f"
                               << "Sincronizado, con operaciones rechazadas\n1 operación sin sincronizar\n"
                                  "2 operaciones rechazadas por el servidor";
        QTest::newRow("sincronizando") << int(SyncEstado::sincronizando) << 3 << 0 << "#e8a23c"
                                       << "Sincronizando...\n3 operaciones sin sincronizar";
        QTest::newRow("sin conexión con rechazada") << int(SyncEstado::sinConexion) << 0 << 1 << "#e0505f"
                                                    << "Sin conexión\n1 operación rechazada por el servidor";
    }
    void indicatorStates()
    {
        QFETCH(int, estado);
        QFETCH(int, pendientes);
        QFETCH(int, rechazadas);
        QFETCH(QString, color);
        QFETCH(QString, tooltip);
        const SyncState state{SyncEstado(estado), {}, {}};
        QCOMPARE(SyncStatusIndicator::colorDe(state, pendientes, rechazadas).name(), color);
        QCOMPARE(SyncStatusIndicator::tooltipDe(state, pendientes, rechazadas), tooltip);
    }

    // The replays answered 503 leave the operations waiting: amber with the
    // count, not green. A refusal turns the dot red with its own count.
    void waitingAndRefusedAgainstTheServer()
    {
        SyncFixture s;
        s.encolar("v1", "crear_venta", {{"id", "v1"}});
        s.encolar("v2", "crear_venta", {{"id", "v2"}});
        s.server.enqueue("POST", "/ventas", ScriptedReply::json(503, QJsonObject{{"message", "Mantenimiento"}}));
        s.server.always("GET", "/sync/pull", SyncFixture::pullReply("2026-03-01T10:00:00Z"));
        FakeConnectivityMonitor monitor;
        ConnectivityService conectividad(&monitor);
        SyncController controller(
            conectividad, [&] { return s.sync.sincronizar(); }, [] { return true; });
        OperacionesPendientesCountProvider pendientes(*s.db);
        OperacionesRechazadasCountProvider rechazadas(*s.db);
        SyncStatusIndicator indicator(controller, pendientes, rechazadas);

        runTask(controller.sincronizar());
        QCOMPARE(controller.state().estado, SyncEstado::sincronizado);
        QTRY_COMPARE(indicator.pendientes(), 2);
        QCOMPARE(indicator.colorActual(), QColor("#E8A23C"));
        QCOMPARE(indicator.findChild<QLabel*>("syncCount")->text(), QStringLiteral("2"));
        QVERIFY(indicator.findChild<QLabel*>("syncRechazadas")->isHidden());

        s.server.enqueue("POST", "/ventas", ScriptedReply::json(422, QJsonObject{{"message", "Sin stock"}}));
        s.server.enqueue("POST", "/ventas", ScriptedReply::json(201, QJsonObject{}));
        runTask(controller.sincronizar());
        QTRY_COMPARE(indicator.rechazadas(), 1);
        QTRY_COMPARE(indicator.pendientes(), 0);
        QCOMPARE(indicator.colorActual(), QColor("#E0505F"));
        QCOMPARE(indicator.findChild<QLabel*>("syncRechazadas")->text(), QStringLiteral("1"));
        QVERIFY(indicator.findChild<QLabel*>("syncCount")->isHidden());
        QCOMPARE(indicator.toolTip(),
                 QStringLiteral("Sincronizado, con operaciones rechazadas\n1 operación rechazada por el servidor"));
        QCOMPARE(indicator.accessibleName(), indicator.toolTip());
    }

    // A run tells which local tables it wrote, so screens showing them reload.
    void aRunReportsTheTablesItWrote()
    {
        ScopeFixture f;
        f.scope.get<ApiClient>().setToken(QStringLiteral("t"));
        AppDatabase& db = f.scope.get<AppDatabase>();
        LocalVenta venta;
        venta.id = QStringLiteral("v1");
        venta.formaPago = QStringLiteral("efectivo");
        venta.tipoComprobante = QStringLiteral("ticket");
        venta.ocurridaEn = QDateTime::currentDateTime();
        venta.pendienteSync = true;
        runTask(db.batch([&](DbTx& tx) {
            tx.insertar(venta);
            encolarOperacion(tx, venta.id, venta.ocurridaEn, QJsonObject{{"id", "v1"}}, tipos_operacion::kCrearVenta);
        }));
        f.server.enqueue("POST", "/ventas", ScriptedReply::json(201, QJsonObject{}));
        f.server.always("GET", "/sync/pull", SyncFixture::pullReply("2026-03-01T10:00:00Z"));
        SyncController& controller = f.scope.get<SyncController>();
        QSignalSpy terminada(&controller, &SyncController::terminada);
        runTask(controller.sincronizar());
        QCOMPARE(terminada.count(), 1);
        const QStringList tablas = terminada.at(0).at(0).toStringList();
        QVERIFY2(tablas.contains("local_ventas") && tablas.contains("operaciones_pendientes"),
                 qPrintable(tablas.join(',')));
        QVERIFY(!tablas.contains("local_cajas"));

        runTask(controller.sincronizar());  // nothing queued: the sales are not written again
        QCOMPARE(terminada.count(), 2);
        QVERIFY(!terminada.at(1).at(0).toStringList().contains("local_ventas"));
    }

    // Any kind of connection other than none counts: a network that reaches
    // only the local site is still a network (the server may be on it).
    void connectivityKinds_data()
    {
        QTest::addColumn<int>("alcance");
        QTest::addColumn<bool>("interfazActiva");
        QTest::addColumn<bool>("conectado");
        using R = QNetworkInformation::Reachability;
        QTest::newRow("desconectado") << int(R::Disconnected) << true << false;
        QTest::newRow("red local") << int(R::Local) << false << true;
        QTest::newRow("sitio") << int(R::Site) << false << true;
        QTest::newRow("internet") << int(R::Online) << false << true;
        QTest::newRow("no se sabe, con interfaz") << int(R::Unknown) << true << true;
        QTest::newRow("no se sabe, sin interfaz") << int(R::Unknown) << false << false;
    }
    void connectivityKinds()
    {
        QFETCH(int, alcance);
        QFETCH(bool, interfazActiva);
        QFETCH(bool, conectado);
        QCOMPARE(conectividad::conectado(QNetworkInformation::Reachability(alcance), interfazActiva), conectado);
    }

    void pollingCountsInterfacesThatCarryTraffic()
    {
        using F = QNetworkInterface::InterfaceFlag;
        QVERIFY(conectividad::interfazActiva(F::IsUp | F::IsRunning));
        QVERIFY(conectividad::interfazActiva(F::IsUp | F::IsRunning | F::CanBroadcast));
        QVERIFY(!conectividad::interfazActiva(F::IsUp | F::IsRunning | F::IsLoopBack));
        QVERIFY(!conectividad::interfazActiva(F::IsUp));
    }
};

static RegisterTest<TestSyncController> registerTestSyncController;
#include "test_sync_controller.moc"
