// The home's day summary: the texts and colours of the summary as values,
// then the screen against a scripted server (which reads start, refresh,
// sales recorded, the minute timer) and its arrangements by width.

#include "controllers/venta_controller.h"
#include "core/formato.h"
#include "core/navigation/acceso_seccion.h"
#include "core/navigation/navigator.h"
#include "core/offline/sync_controller.h"
#include "core/state/app_scope.h"
#include "screens/home/home_screen.h"
#include "screens/home/resumen_del_dia.h"
#include "screens/home/resumen_textos.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/fake_shell.h"
#include "support/scripted_server.h"
#include "support/sync_de_prueba.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

namespace {

// Builds one period's JSON, with total and count as given and zero for efectivo, tarjeta and
// cuenta_corriente. QJsonObject::insert replaces an existing key, so extra can override those
// zeros or add keys. For example, periodo(5000, 1, {{"tarjeta", 5000}}) yields tarjeta 5000 and
// efectivo 0.
QJsonObject periodo(qint64 total, qint64 cantidad, QJsonObject extra = {})
{
    QJsonObject o{{"total", total}, {"cantidad", cantidad}, {"efectivo", 0}, {"tarjeta", 0}, {"cuenta_corriente", 0}};
    for (auto it = extra.begin(); it != extra.end(); ++it) o.insert(it.key(), it.value());
    return o;
}

// Only "hoy" varies. Week, month and year are always the empty period, so any figure a test checks
// comes from today's data.
QJsonObject estadisticas(QJsonObject hoy)
{
    const QJsonObject vacio = periodo(0, 0);
    return QJsonObject{{"hoy", hoy}, {"semana", vacio}, {"mes", vacio}, {"anio", vacio}};
}

// The notice list is always empty. Only the two counts under "resumen" change, while aviso_dias
// and dias_vencidos stay fixed at 7 and 30.
QJsonObject vencimientos(int porVencer, int vencidos)
{
    return QJsonObject{{"data", QJsonArray{}},
                       {"resumen", QJsonObject{{"por_vencer", porVencer}, {"vencidos", vencidos}}},
                       {"aviso_dias", 7},
                       {"dias_vencidos", 30}};
}

// Amounts are in cents, as the expected texts show: total_efectivo 1100000 is rendered as "$
// 11.000". The other summary fields are fixed, so only the cash total varies between callers.
QJsonObject cajaAbierta(qint64 efectivo)
{
    return QJsonObject{{"id", "c1"},
                       {"monto_inicial", 100000},
                       {"estado", "abierta"},
                       {"resumen",
                        QJsonObject{{"monto_inicial", 100000},
                                    {"ventas", 5000},
                                    {"ingresos", 0},
                                    {"retiros", 0},
                                    {"total_efectivo", efectivo},
                                    {"total_tarjeta", 0},
                                    {"total_transferencia", 0},
                                    {"total_mercado_pago", 0},
                                    {"total_cuenta_corriente", 0}}}};
}

// A signed-in home over a scripted server.
struct Casa {
    FakePlatform fake;
    ScriptedServer server;
    // Members are built in declaration order, so scope is built after fake and server, whose
    // platform and base URL its constructor reads.
    AppScope scope;
    std::shared_ptr<SyncDePrueba> sync;
    // Non-owning: the unique_ptr is moved into scope as the SesionShell, and this pointer keeps
    // access to it for the test.
    FakeShell* shell;
    // Declared after scope, so it is destroyed before scope.
    Navigator nav;
    HomeScreen* home = nullptr;

    // Sets up sync, session and default replies, but creates no screen. A test can still call
    // server.always for the same route before abrir(), and the tests rely on that later reply
    // being the one served.
    explicit Casa(UserModel user) : scope(*fake.platform(), server.baseUrl())
    {
        sync = instalarSyncDePrueba(scope);
        auto s = std::make_unique<FakeShell>();
        s->user = std::move(user);
        shell = s.get();
        scope.set<SesionShell>(std::move(s));
        // Today is 1250000 cents over 7 sales, split as efectivo 1000000, tarjeta 200000 and
        // mercado_pago_directo 50000. muestraElDia therefore expects "$ 12.500" and the rows $
        // 10.000, $ 2.000 and $ 500; cuenta_corriente is 0 and gets no row.
        server.always(
            "GET", "/ventas/estadisticas",
            ScriptedReply::json(
                200,
                estadisticas(periodo(1250000, 7,
                                     {{"efectivo", 1000000}, {"tarjeta", 200000}, {"mercado_pago_directo", 50000}}))));
        server.always("GET", "/caja/actual", ScriptedReply::json(200, cajaAbierta(1100000)));
        server.always("GET", "/gimnasio/vencimientos", ScriptedReply::json(200, vencimientos(1, 0)));
    }
    // The window is resized before the screen exists, so the first layout already sees the
    // requested width; the default of 1280 gives the wide arrangement. The screen's reads start
    // here, after any overriding replies are in place.
    void abrir(int ancho = 1280)
    {
        nav.resize(ancho, 800);
        home = new HomeScreen(scope);
        nav.push(home);
        nav.show();
    }
    ResumenDelDia* resumen() const { return home->resumen(); }
    // Counts every request the scripted server has received for the path so far, which is how the
    // tests check whether a reload happened.
    int pedidos(const QString& ruta) const { return server.requestsTo(ruta).size(); }
};

// With the default owner true and no listed permissions, the tests still see the sales panel.
// sinPermisoDeVentas passes owner false and only "modificar_socios" to hide it.
UserModel conNombre(QString nombre, QStringList permisos = {}, bool owner = true)
{
    UserModel u = usuarioCon(owner, std::move(permisos));
    u.name = std::move(nombre);
    return u;
}

}  // namespace

// The first slots check the summary's pure text and colour functions against values. The later
// ones drive a whole HomeScreen through Casa and inspect its widgets and the requests sent.
class TestInicio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The hour picks the greeting (9:00, 15:00 and 21:30 give the three forms). The name is cut at
    // the first space, so "Lucía Fernández" becomes "Lucía". A leading space leaves an empty first
    // word, so the greeting has no name. A tab is not a cut point.
    void saludo_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("mañana") << "Lucía Fernández" << QTime(9, 0) << "Buen día, Lucía";
        QTest::newRow("tarde") << "Lucía" << QTime(15, 0) << "Buenas tardes, Lucía";
        QTest::newRow("noche") << "Lucía Fernández" << QTime(21, 30) << "Buenas noches, Lucía";
        QTest::newRow("empieza con un blanco") << " Lucía" << QTime(9, 0) << "Buen día";
        QTest::newRow("sin nombre") << "" << QTime(9, 0) << "Buen día";
        QTest::newRow("tabulador no corta") << "Ana\tMaría" << QTime(9, 0) << "Buen día, Ana\tMaría";
    }
    void saludo()
    {
        QFETCH(QString, nombre);
        QFETCH(QTime, hora);
        QFETCH(QString, esperado);
        QCOMPARE(resumen::lineaSaludo(hora, nombre), esperado);
    }

    // The count text takes the singular only for one sale. The breakdown skips zero methods and
    // keeps a fixed order. In the last row, "Mercado Pago" shows 150050 cents, the
    // mercado_pago_directo value, and the 99999 under mercado_pago does not appear. Amounts use a
    // dot for thousands and show ",50" only when cents are not zero.
    void ventasYDesglose_data()
    {
        QTest::addColumn<QJsonObject>("hoy");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QStringList>("renglones");
        QTest::newRow("total cero") << periodo(0, 0) << "0 ventas" << QStringList{};
        QTest::newRow("solo tarjeta") << periodo(5000, 1, {{"tarjeta", 5000}}) << "1 venta"
                                      << QStringList{"Tarjeta=$ 50"};
        QTest::newRow("todos, en su orden")
            << periodo(1000000, 12,
                       {{"efectivo", 100000},
                        {"tarjeta", 200000},
                        {"transferencia", 300000},
                        {"mercado_pago_directo", 150050},
                        {"mercado_pago", 99999},
                        {"cuenta_corriente", 250000}})
            << "12 ventas"
            << QStringList{"Efectivo=$ 1.000", "Tarjeta=$ 2.000", "Transferencia=$ 3.000", "Mercado Pago=$ 1.500,50",
                           "Cuenta corriente=$ 2.500"};
    }
    void ventasYDesglose()
    {
        QFETCH(QJsonObject, hoy);
        QFETCH(QString, cantidad);
        QFETCH(QStringList, renglones);
        const VentaResumenPeriodo dia = VentaResumenPeriodo::fromJson(hoy);
        QCOMPARE(resumen::cantidadDeVentas(dia.cantidad), cantidad);
        QStringList vistos;
        // Joining label and formatted amount into one string lets a single list comparison check
        // the order, labels and amounts together.
        for (const resumen::Renglon& r : resumen::desglose(dia)) vistos << r.etiqueta + "=" + pesosDeCentavos(r.monto);
        QCOMPARE(vistos, renglones);
    }

    // The title follows porVencer and the detail follows vencidos. The tone is exito when both are
    // zero, alerta with only upcoming dues, and peligro as soon as one is overdue. The border
    // shows whenever either count is non-zero.
    void tarjetaSocios_data()
    {
        QTest::addColumn<int>("porVencer");
        QTest::addColumn<int>("vencidos");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<QString>("tono");
        QTest::addColumn<bool>("borde");
        QTest::newRow("nada") << 0 << 0 << "Nadie vence pronto"
                              << "Sin cuotas vencidas"
                              << "exito" << false;
        QTest::newRow("uno por vencer") << 1 << 0 << "1 socio por vencer"
                                        << "Sin cuotas vencidas"
                                        << "alerta" << true;
        QTest::newRow("varios y uno vencido") << 4 << 1 << "4 socios por vencer"
                                              << "1 con la cuota vencida"
                                              << "peligro" << true;
        QTest::newRow("solo vencidos") << 0 << 3 << "Nadie vence pronto"
                                       << "3 con la cuota vencida"
                                       << "peligro" << true;
    }
    void tarjetaSocios()
    {
        QFETCH(int, porVencer);
        QFETCH(int, vencidos);
        QFETCH(QString, titulo);
        QFETCH(QString, detalle);
        QFETCH(QString, tono);
        QFETCH(bool, borde);
        const resumen::Tarjeta t = resumen::tarjetaSocios(
            AsyncValue<VencimientosModel>::data(VencimientosModel::fromJson(vencimientos(porVencer, vencidos))));
        QCOMPARE(t.titulo, titulo);
        QCOMPARE(t.detalle, detalle);
        QCOMPARE(QString::fromLatin1(resumen::nombreDeTono(t.tono)), tono);
        QCOMPARE(t.borde, borde);
        // The loading and error cases do not depend on the row. Loading keeps the generic title
        // without a border, and an error keeps the title and sets the error flag.
        const resumen::Tarjeta cargando = resumen::tarjetaSocios(AsyncValue<VencimientosModel>::loading());
        QCOMPARE(cargando.titulo, QStringLiteral("Vencimientos"));
        QCOMPARE(cargando.detalle, QStringLiteral("Cargando…"));
        QVERIFY(!cargando.borde);
        const resumen::Tarjeta error = resumen::tarjetaSocios(AsyncValue<VencimientosModel>::error(
            std::make_exception_ptr(std::runtime_error("x")), QStringLiteral("Sin conexión con el servidor")));
        QCOMPARE(error.titulo, QStringLiteral("Vencimientos"));
        QVERIFY(error.error);
    }

    // caso is an index into the casos list built in tarjetaCaja: 0 is loading, 1 is open, 2 is
    // open without a summary, 3 is no register (nullopt), which reads "Caja cerrada", and 4 is a
    // failed read. Rows with no tone expect an empty tone name.
    void tarjetaCaja_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<QString>("tono");
        QTest::newRow("cargando") << 0 << "Caja"
                                  << "Cargando…"
                                  << "";
        QTest::newRow("abierta") << 1 << "Caja abierta"
                                 << "En efectivo: $ 11.000"
                                 << "exito";
        QTest::newRow("abierta sin resumen") << 2 << "Caja abierta"
                                             << "Sin datos del efectivo"
                                             << "exito";
        QTest::newRow("cerrada") << 3 << "Caja cerrada"
                                 << "Abrila para empezar a vender"
                                 << "";
        QTest::newRow("error") << 4 << "Caja"
                               << "Sin conexión"
                               << "";
    }
    void tarjetaCaja()
    {
        QFETCH(int, caso);
        QFETCH(QString, titulo);
        QFETCH(QString, detalle);
        QFETCH(QString, tono);
        CajaModel abierta = CajaModel::fromJson(cajaAbierta(1100000));
        // A copy of the open register with its optional summary cleared, so the missing summary is
        // the only difference from case 1.
        CajaModel sinResumen = abierta;
        sinResumen.resumen.reset();
        // The order of this list must match the caso numbers given in tarjetaCaja_data.
        const QList<EstadoCaja> casos{
            EstadoCaja::loading(), EstadoCaja::data(abierta), EstadoCaja::data(sinResumen),
            EstadoCaja::data(std::nullopt),
            EstadoCaja::error(std::make_exception_ptr(std::runtime_error("x")), QStringLiteral("Sin conexión"))};
        const resumen::Tarjeta t = resumen::tarjetaCaja(casos[caso]);
        QCOMPARE(t.titulo, titulo);
        QCOMPARE(t.detalle, detalle);
        QCOMPARE(QString::fromLatin1(resumen::nombreDeTono(t.tono)), tono);
    }

    void tarjetaAvisos_data()
    {
        // Each number becomes one stock notice of that size, and a negative number also marks it
        // as an alert. For {2, -3}, the counts add up to 5 products, and the alert turns the tone
        // to peligro instead of alerta.
        QTest::addColumn<QList<int>>("stock");  // counts of "stock" notices; negative: alert
        QTest::addColumn<int>("otros");
        QTest::addColumn<QString>("tituloStock");
        QTest::addColumn<QString>("detalleStock");
        QTest::addColumn<QString>("tonoStock");
        QTest::addColumn<QString>("tituloOtros");
        QTest::addColumn<QString>("tonoOtros");
        QTest::newRow("nada") << QList<int>{} << 0 << "Stock en orden"
                              << "Nada llegó a su mínimo"
                              << "exito"
                              << "Sin otros avisos"
                              << "";
        QTest::newRow("uno, sin alerta") << QList<int>{1} << 1 << "1 producto para reponer"
                                         << "Ver el informe de faltantes"
                                         << "alerta"
                                         << "1 aviso"
                                         << "peligro";
        QTest::newRow("suma con alerta") << QList<int>{2, -3} << 4 << "5 productos para reponer"
                                         << "Ver el informe de faltantes"
                                         << "peligro"
                                         << "4 avisos"
                                         << "peligro";
    }
    void tarjetaAvisos()
    {
        QFETCH(QList<int>, stock);
        QFETCH(int, otros);
        QFETCH(QString, tituloStock);
        QFETCH(QString, detalleStock);
        QFETCH(QString, tonoStock);
        QFETCH(QString, tituloOtros);
        QFETCH(QString, tonoOtros);
        QList<resumen::Aviso> avisos;
        for (int n : stock) avisos.append({QStringLiteral("stock"), qAbs(n), n < 0});
        // A zero count adds no notice, which is why the "nada" row expects "Sin otros avisos" and
        // no tone.
        if (otros) avisos.append({QStringLiteral("vencimientos"), otros, false});
        const resumen::Tarjeta s = resumen::mitadStock(avisos);
        const resumen::Tarjeta o = resumen::mitadOtrosAvisos(avisos);
        QCOMPARE(s.titulo, tituloStock);
        QCOMPARE(s.detalle, detalleStock);
        QCOMPARE(QString::fromLatin1(resumen::nombreDeTono(s.tono)), tonoStock);
        // The stock half has a border exactly when at least one stock notice exists, whatever its
        // count.
        QCOMPARE(s.borde, !stock.isEmpty());
        QCOMPARE(o.titulo, tituloOtros);
        QCOMPARE(o.detalle, QStringLiteral("Notificaciones"));
        QCOMPARE(QString::fromLatin1(resumen::nombreDeTono(o.tono)), tonoOtros);
    }

    // The reads start together; the summary shows what they bring.
    void muestraElDia()
    {
        // Uses Casa's default replies. QTRY waits because the three reads finish asynchronously
        // after abrir().
        Casa c(conNombre("Lucía Fernández"));
        c.abrir();
        ResumenDelDia* r = c.resumen();
        QTRY_COMPARE(r->findChild<QLabel*>("totalHoy")->text(), QStringLiteral("$ 12.500"));
        QCOMPARE(r->findChild<QLabel*>("cantidadHoy")->text(), QStringLiteral("7 ventas"));
        const QList<QPair<QString, QString>> esperado{
            {"Efectivo", "$ 10.000"}, {"Tarjeta", "$ 2.000"}, {"Mercado Pago", "$ 500"}};
        QCOMPARE(r->desgloseVisible(), esperado);
        QTRY_COMPARE(r->tarjetaCaja()->titulo(), QStringLiteral("Caja abierta"));
        QCOMPARE(r->tarjetaCaja()->detalle(), QStringLiteral("En efectivo: $ 11.000"));
        QCOMPARE(r->tarjetaCaja()->accessibleName(), QStringLiteral("Caja abierta"));
        QTRY_COMPARE(r->tarjetaSocios()->titulo(), QStringLiteral("1 socio por vencer"));
        QCOMPARE(r->tarjetaSocios()->tono(), QStringLiteral("alerta"));
        QVERIFY(r->tarjetaSocios()->conBorde());
        // The socios card asks only for dues about to expire. value(0) returns an empty request if
        // none was sent, so the comparison fails instead of indexing out of range.
        QCOMPARE(c.server.requestsTo("/gimnasio/vencimientos").value(0).query, QStringLiteral("estado=por_vencer"));
        // The notices card stays hidden while there are no notices.
        QVERIFY(!r->tarjetaAvisos()->isVisible());  // no notifications yet

        // Cards open their screens: click, Enter and Space.
        r->tarjetaCaja()->setFocus();
        // Each card pushes a section whose objectName is "seccion:" plus its name. The test pops
        // it and waits for home to be visible again before sending the next key to a card on it.
        QTest::keyClick(r->tarjetaCaja(), Qt::Key_Return);
        QCOMPARE(c.nav.top()->objectName(), QStringLiteral("seccion:Caja"));
        c.nav.pop();
        QTRY_VERIFY(c.home->isVisible());
        QTest::keyClick(r->tarjetaSocios(), Qt::Key_Space);
        QCOMPARE(c.nav.top()->objectName(), QStringLiteral("seccion:Vencimientos"));
        c.nav.pop();
        QTRY_VERIFY(c.home->isVisible());
        QTest::mouseClick(r->botonNuevaVenta(), Qt::LeftButton);
        QCOMPARE(c.nav.top()->objectName(), QStringLiteral("seccion:Nueva Venta"));
    }

    void erroresSinCerosInventados()
    {
        Casa c(conNombre("Lucía"));
        // These 500 replies replace the defaults before abrir(), so the very first read of each
        // source fails.
        c.server.always("GET", "/ventas/estadisticas", ScriptedReply::json(500, QJsonObject{{"message", "x"}}));
        c.server.always("GET", "/caja/actual", ScriptedReply::json(500, QJsonObject{{"message", "x"}}));
        c.server.always("GET", "/gimnasio/vencimientos", ScriptedReply::json(500, QJsonObject{{"message", "x"}}));
        // QTest fails the test if this warning is never logged, so the failed cash read must emit
        // it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("CajaRepository.actual"));
        c.abrir();
        ResumenDelDia* r = c.resumen();
        QTRY_VERIFY(r->findChild<QLabel*>("cantidadHoy")->text() != QStringLiteral("Cargando…"));
        // After a failed read, the total shows a dash instead of "$ 0", so a failure is never
        // shown as a day without sales.
        QCOMPARE(r->findChild<QLabel*>("totalHoy")->text(), QStringLiteral("—"));
        QTRY_VERIFY(r->tarjetaCaja()->detalle() != QStringLiteral("Cargando…"));
        QCOMPARE(r->tarjetaCaja()->titulo(), QStringLiteral("Caja"));
        QTRY_VERIFY(r->tarjetaSocios()->detalle() != QStringLiteral("Cargando…"));
        QCOMPARE(r->tarjetaSocios()->titulo(), QStringLiteral("Vencimientos"));
        // The socios card falls back to its generic title without the alert border on a failed
        // read.
        QVERIFY(!r->tarjetaSocios()->conBorde());
    }

    // Without "consultar_ventas" the figures are not even asked for.
    void sinPermisoDeVentas()
    {
        // Not an owner, and without consultar_ventas. The cash and dues reads must still go out,
        // and the sales read must not.
        Casa c(conNombre("Lucía", {"modificar_socios"}, false));
        c.abrir();
        ResumenDelDia* r = c.resumen();
        QTRY_COMPARE(c.pedidos("/caja/actual"), 1);
        QTRY_COMPARE(c.pedidos("/gimnasio/vencimientos"), 1);
        QVERIFY(!r->panelVentas()->isVisible());
        QVERIFY(!r->botonNuevaVenta()->isVisible());
        // Each path that asks for the figures is triggered in turn: refresh, a sync run that
        // touched local_ventas, and a minute tick that lands on another date. The sales read must
        // not be sent by any of them.
        c.home->refrescar();
        // The refresh indicator still clears even though no sales read runs.
        QTRY_VERIFY(!c.home->indicadorDeRefresco());
        Q_EMIT c.scope.get<SyncController>().terminada({QStringLiteral("local_ventas")});
        r->setReloj([] { return QDateTime(QDate(2030, 1, 2), QTime(0, 1)); });
        r->alCumplirseElMinuto();
        // Lets queued work send any request before the count is checked against zero.
        QCoreApplication::processEvents();
        QCOMPARE(c.pedidos("/ventas/estadisticas"), 0);
    }

    // Refresh asks again for the figures and reloads the cash; the indicator
    // ends with the cash reload.
    void refrescar()
    {
        Casa c(conNombre("Lucía"));
        c.abrir();
        QTRY_COMPARE(c.pedidos("/ventas/estadisticas"), 1);
        QTRY_COMPARE(c.resumen()->tarjetaCaja()->titulo(), QStringLiteral("Caja abierta"));
        // A 404 here means no open shift, so the card must become "Caja cerrada". The 200 ms delay
        // keeps the indicator on long enough to check it right after the click, and ensures
        // refrescoTerminado cannot fire before the spy exists.
        ScriptedReply lenta = ScriptedReply::json(404, QJsonObject());  // no shift open
        lenta.delayMs = 200;
        c.server.always("GET", "/caja/actual", lenta);
        auto* boton = c.home->botonActualizar();
        QCOMPARE(boton->accessibleName(), QStringLiteral("Actualizar"));
        QTest::mouseClick(boton, Qt::LeftButton);
        QVERIFY(c.home->indicadorDeRefresco());
        QSignalSpy fin(c.resumen(), &ResumenDelDia::refrescoTerminado);
        QVERIFY(fin.wait(5000));
        QVERIFY(!c.home->indicadorDeRefresco());
        // The indicator drops together with refrescoTerminado, which arrives only after the slow
        // cash reply.
        QCOMPARE(c.resumen()->tarjetaCaja()->titulo(), QStringLiteral("Caja cerrada"));
        QCOMPARE(c.pedidos("/caja/actual"), 2);
        QCOMPARE(c.pedidos("/ventas/estadisticas"), 2);
        // F5 does the same.
        c.nav.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c.nav));
        QTest::keyClick(c.home, Qt::Key_F5);
        QVERIFY(fin.wait(5000));
        QCOMPARE(c.pedidos("/ventas/estadisticas"), 3);
        QCOMPARE(c.pedidos("/caja/actual"), 3);
    }

    // A sale recorded, or a sync run that replayed sales, asks for the figures again.
    void ventaRegistradaYSincronizacion()
    {
        Casa c(conNombre("Lucía"));
        // The scripted reply for the POST lets the sale be confirmed without a real backend.
        c.server.always("POST", "/ventas",
                        ScriptedReply::json(201,
                                            QJsonObject{{"id", "v-1"},
                                                        {"numero", 8},
                                                        {"total", 5000},
                                                        {"forma_pago", "efectivo"},
                                                        {"tipo_comprobante", "X"},
                                                        {"estado", "completada"},
                                                        {"created_at", "2026-03-01T13:05:09Z"},
                                                        {"items", QJsonArray{}}}));
        c.abrir();
        QTRY_COMPARE(c.pedidos("/ventas/estadisticas"), 1);
        NuevaVenta venta;
        venta.formaPago = QStringLiteral("efectivo");
        // Confirming the sale through the controller is enough to make the summary ask for the
        // figures again, going from one request to two.
        runTask(ventaControllerProvider(c.scope).confirmar(venta));
        QTRY_COMPARE(c.pedidos("/ventas/estadisticas"), 2);
        // Waits for that reload to finish, so the count taken after the sync signal below is not a
        // pending reload.
        QTRY_VERIFY(!c.resumen()->findChild<QLabel*>("cantidadHoy")->text().startsWith("Cargando"));
        // A sync run that touched only local_cajas does not reload the figures.
        Q_EMIT c.scope.get<SyncController>().terminada({QStringLiteral("local_cajas")});
        QCoreApplication::processEvents();
        QCOMPARE(c.pedidos("/ventas/estadisticas"), 2);
        // A run whose list includes local_ventas does reload them, even alongside other tables.
        Q_EMIT c.scope.get<SyncController>().terminada(
            {QStringLiteral("local_venta_items"), QStringLiteral("local_ventas")});
        QTRY_COMPARE(c.pedidos("/ventas/estadisticas"), 3);
    }

    // Every minute the greeting follows the clock; a new day fetches the figures again.
    void cadaMinuto()
    {
        Casa c(conNombre("Lucía Fernández"));
        c.abrir();
        QDateTime ahora(QDate(2026, 3, 2), QTime(12, 59));
        // The clock reads ahora by reference, so reassigning ahora moves the summary's time
        // without waiting for the real timer.
        c.resumen()->setReloj([&ahora] { return ahora; });
        QCOMPARE(c.resumen()->saludo()->text(), QStringLiteral("Buen día, Lucía"));
        QCOMPARE(c.resumen()->fecha()->text(), fechaLarga(QDate(2026, 3, 2)));
        // A 60000 ms timer that is already running.
        QCOMPARE(c.resumen()->temporizadorMinuto()->interval(), 60000);
        QVERIFY(c.resumen()->temporizadorMinuto()->isActive());
        QTRY_COMPARE(c.pedidos("/ventas/estadisticas"), 1);
        // The same day, at a later hour: the greeting changes, but the figures are not fetched
        // again.
        ahora = QDateTime(QDate(2026, 3, 2), QTime(23, 59));
        c.resumen()->alCumplirseElMinuto();
        QCOMPARE(c.resumen()->saludo()->text(), QStringLiteral("Buenas noches, Lucía"));
        QCoreApplication::processEvents();
        QCOMPARE(c.pedidos("/ventas/estadisticas"), 1);
        // Crossing midnight updates the date label and triggers a new sales read.
        ahora = QDateTime(QDate(2026, 3, 3), QTime(0, 0));
        c.resumen()->alCumplirseElMinuto();
        QCOMPARE(c.resumen()->fecha()->text(), fechaLarga(QDate(2026, 3, 3)));
        QTRY_COMPARE(c.pedidos("/ventas/estadisticas"), 2);
    }

    // Tiles: 4 columns beside the side bar, else 3 above 520 of available width, else 2.
    void columnas_data()
    {
        // Each row adds 32 to the window width, so 553 leaves 521 available, which gives 3
        // columns. 552 leaves 520, the boundary, which drops to 2. 1280 gives 4 columns and the
        // wide row.
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("columnas");
        QTest::addColumn<bool>("filaAncha");
        QTest::newRow("ancha, con barra") << 1280 << 4 << true;
        QTest::newRow("521 disponibles") << 521 + 32 << 3 << false;
        QTest::newRow("520 disponibles") << 520 + 32 << 2 << false;
    }
    void columnas()
    {
        QFETCH(int, ancho);
        QFETCH(int, columnas);
        QFETCH(bool, filaAncha);
        Casa c(conNombre("Lucía"));
        c.abrir(ancho);
        // Waits until the layout has applied the requested width before reading the columns.
        QTRY_COMPARE(c.home->width(), ancho);
        QCOMPARE(c.home->columnas(), columnas);
        QCOMPARE(c.resumen()->ancho(), filaAncha);
        QTRY_VERIFY(c.resumen()->tarjetaSocios()->isVisible());
        const QRect caja = c.resumen()->tarjetaCaja()->geometry();
        const QRect socios = c.resumen()->tarjetaSocios()->geometry();
        // In the wide row, the caja and socios cards share a top edge, and the sales panel sits
        // level with the button. Otherwise, each is placed below the other.
        if (filaAncha) {
            QCOMPARE(caja.top(), socios.top());  // one row
            QVERIFY(c.resumen()->panelVentas()->geometry().top() == c.resumen()->botonNuevaVenta()->geometry().top());
        } else {
            QVERIFY(socios.top() > caja.bottom());  // stacked
            QVERIFY(c.resumen()->botonNuevaVenta()->geometry().top() > c.resumen()->panelVentas()->geometry().bottom());
        }
        // New sale is reached only through its own button; no section tile carries that name.
        for (auto* t : c.home->findChildren<AccesoSeccion*>())
            QVERIFY(t->accessibleName() != QStringLiteral("Nueva Venta"));
    }
};

// A file-scope object built before main; its template argument is this test class, handed to
// RegisterTest.
static RegisterTest<TestInicio> registerTestInicio;
#include "test_inicio.moc"
