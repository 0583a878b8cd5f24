// Recording a sale: online, offline after a failure without reply (one
// transaction: the sale, its lines and its queued operation), nothing written
// after a server refusal; the offline discount; the other calls and the list filter.

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/network/estado_servidor.h"
#include "core/offline/app_database.h"
#include "core/offline/operaciones_pendientes.h"
#include "core/offline/sync_api_service.h"
#include "core/offline/sync_service.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "providers/ventas_providers.h"
#include "services/ventas_api_service.h"
#include "services/ventas_repository.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/repo_fixture.h"
#include "support/scripted_server.h"
#include "support/test_registry.h"
#include "ventas_test_util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

namespace {

struct VentasFixture : RepoBase {
    VentasApiService ventasApi{api};
    VentasRepository repo{ventasApi, storage, db};

    // Short time-outs so a hanging server turns into "no reply" quickly.
    VentasFixture() : RepoBase({std::chrono::milliseconds(1500), std::chrono::milliseconds(300)}) {}

    void insertarCliente(const QString& id, qint64 porcentaje)
    {
        LocalCliente c;
        c.id = id;
        c.nombre = QStringLiteral("Cliente ") + id;
        c.porcentajeDescuento = porcentaje;
        run([c](DbTx& tx) { tx.insertar(c); });
    }
};

QJsonObject ventaJson(const QString& id, qint64 numero, qint64 total)
{
    return QJsonObject{{"id", id},
                       {"numero", numero},
                       {"total", total},
                       {"forma_pago", "efectivo"},
                       {"tipo_comprobante", "X"},
                       {"estado", "completada"},
                       {"created_at", "2026-03-01T13:05:09Z"},
                       {"items", QJsonArray{}}};
}

QList<CartItem> carrito()
{
    return {CartItem{articuloDePrueba("art-agua", 1250), 2},
            CartItem{articuloDePrueba("art-barra", 800, 1000), 3}};  // 8,00 in promotion
}

QJsonObject objeto(const QString& texto)
{
    return QJsonDocument::fromJson(texto.toUtf8()).object();
}

}  // namespace

class TestVentasRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void online_postsTheBodyAndWritesNothingLocally()
    {
        VentasFixture f;
        f.server.enqueue("POST", "/ventas", ScriptedReply::json(201, ventaJson("v-1", 42, 4900)));

        const VentaModel v
            = runTask(f.repo.crear(NuevaVenta{QStringLiteral("cli-1"), true, QStringLiteral("tarjeta"),
                                              QStringLiteral("v-1"), carrito(), QStringLiteral("mp-9")}));

        QCOMPARE(v.id, QStringLiteral("v-1"));
        QCOMPARE(v.numero, 42);
        QVERIFY(!v.sinConexion);
        const auto reqs = f.server.requestsTo("/ventas");
        QCOMPARE(reqs.size(), 1);
        QCOMPARE(reqs[0].method, QByteArray("POST"));
        const QJsonObject esperado = objeto(QStringLiteral(
            R"({"id": "v-1", "tipo_comprobante": "F", "forma_pago": "tarjeta", "device_id": "dev-1",
                "cliente_id": "cli-1", "mp_order_id": "mp-9",
                "items": [{"articulo_id": "art-agua", "cantidad": 2}, {"articulo_id": "art-barra", "cantidad": 3}]})"));
        QCOMPARE(reqs[0].json().toObject(), esperado);
        QVERIFY(f.todas<LocalVenta>().empty());
        QVERIFY(f.todas<OperacionesPendiente>().empty());
    }

    void sinDeviceIdSeCreaYSeGuarda()
    {
        VentasFixture f;
        f.store.values.clear();
        f.server.enqueue("POST", "/ventas", ScriptedReply::json(201, ventaJson("v-1", 1, 100)));
        runTask(f.repo.crear(NuevaVenta{std::nullopt, false, "efectivo", std::nullopt, carrito()}));
        const QString deviceId = f.store.values.value(claves::kDeviceId);
        QCOMPARE(deviceId.size(), 36);
        const QJsonObject body = f.server.requestsTo("/ventas").value(0).json().toObject();
        QCOMPARE(body.value("device_id").toString(), deviceId);
        QVERIFY(!body.contains("id"));
        QVERIFY(!body.contains("cliente_id"));
        QCOMPARE(body.value("tipo_comprobante").toString(), QStringLiteral("X"));
    }

    // No reply at all: the sale, its lines and its queued operation, with one id.
    void sinRespuestaGuardaOffline_data()
    {
        QTest::addColumn<int>("falla");  // 0: time-out, 1: dropped connection
        QTest::addColumn<bool>("conClave");
        QTest::newRow("time-out, with sale key") << 0 << true;
        QTest::newRow("dropped, with sale key") << 1 << true;
        QTest::newRow("time-out, no sale key") << 0 << false;
    }
    void sinRespuestaGuardaOffline()
    {
        QFETCH(int, falla);
        QFETCH(bool, conClave);
        VentasFixture f;
        const QDateTime ahora(QDate(2026, 3, 1), QTime(10, 5, 9, 120));
        f.repo.ahora = [&] { return ahora; };
        f.server.always("POST", "/ventas", falla == 0 ? ScriptedReply::hang() : ScriptedReply::drop());
        const std::optional<QString> clave
            = conClave ? std::optional<QString>(QStringLiteral("5b0e7d1c-8a1f-4c3e-9d2a-0f6b7c8d9e01")) : std::nullopt;

        const VentaModel v = runTask(f.repo.crear(NuevaVenta{std::nullopt, true, "efectivo", clave, carrito()}));

        // Returned sale.
        QVERIFY(v.sinConexion);
        QCOMPARE(v.numero, 0);
        if (clave) QCOMPARE(v.id, *clave);
        else
            QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                        .match(v.id)
                        .hasMatch());
        QCOMPARE(v.subtotal, std::optional<qint64>(4900));
        QCOMPARE(v.descuento, std::optional<qint64>(0));
        QCOMPARE(v.total, 4900);
        QCOMPARE(v.formaPago, QStringLiteral("efectivo"));
        QCOMPARE(v.estado, QStringLiteral("completada"));
        QCOMPARE(v.createdAt, std::optional<QDateTime>(ahora));
        QVERIFY(v.items.isEmpty());
        QVERIFY(!v.comprobanteArca);
        QVERIFY(!v.cobradaConPoint);

        // One sale row: voucher kind "X" whatever was asked, pending.
        const auto ventas = f.todas<LocalVenta>();
        QCOMPARE(ventas.size(), std::size_t(1));
        LocalVenta esperada;
        esperada.id = v.id;
        esperada.formaPago = "efectivo";
        esperada.tipoComprobante = "X";
        esperada.subtotal = 4900;
        esperada.descuento = 0;
        esperada.total = 4900;
        esperada.deviceId = "dev-1";
        esperada.ocurridaEn = QDateTime::fromSecsSinceEpoch(ahora.toSecsSinceEpoch());
        esperada.pendienteSync = true;
        QCOMPARE(ventas[0], esperada);

        // One row per line, in cart order, priced with precioVigente.
        const auto items = f.todas<LocalVentaItem>();
        QCOMPARE(items.size(), std::size_t(2));
        QCOMPARE(items[0].ventaId, v.id);
        QCOMPARE(items[0].articuloId, QStringLiteral("art-agua"));
        QCOMPARE(items[0].cantidad, 2);
        QCOMPARE(items[0].precioUnitario, 1250);
        QCOMPARE(items[0].subtotal, 2500);
        QCOMPARE(items[1].articuloId, QStringLiteral("art-barra"));
        QCOMPARE(items[1].precioUnitario, 800);
        QCOMPARE(items[1].subtotal, 2400);
        QVERIFY(items[0].id != items[1].id && items[0].id.size() == 36);

        // One queued operation: the body as sent, with the same id, the moment
        // in UTC and the invoice request kept.
        const auto ops = f.todas<OperacionesPendiente>();
        QCOMPARE(ops.size(), std::size_t(1));
        QCOMPARE(ops[0].tipoOperacion, QStringLiteral("crear_venta"));
        QCOMPARE(ops[0].entidadLocalId, v.id);
        QCOMPARE(ops[0].estado, QStringLiteral("pendiente"));
        QCOMPARE(ops[0].ocurridaEn.toSecsSinceEpoch(), ahora.toSecsSinceEpoch());
        const QJsonObject payload = objeto(ops[0].payload);
        QCOMPARE(payload.value("id").toString(), v.id);
        QCOMPARE(payload.value("ocurrida_en").toString(), ocurridaEnIso(ahora));
        QVERIFY(payload.value("ocurrida_en").toString().endsWith(QLatin1Char('Z')));
        QCOMPARE(QDateTime::fromString(payload.value("ocurrida_en").toString(), Qt::ISODateWithMs), ahora);
        QCOMPARE(payload.value("tipo_comprobante").toString(), QStringLiteral("F"));
        QCOMPARE(payload.value("device_id").toString(), QStringLiteral("dev-1"));
        QCOMPARE(payload.value("items").toArray().size(), 2);
        // Only the sale key and the moment were added to what was posted.
        QJsonObject enviado = f.server.requestsTo("/ventas").value(0).json().toObject();
        QJsonObject resto = payload;
        resto.remove("id");
        resto.remove("ocurrida_en");
        enviado.remove("id");
        QCOMPARE(resto, enviado);
    }

    // After a sale that got no reply from a hung server, the next one goes
    // the offline way at once, without sending anything, with its own key and
    // the same queued operation; once the server answers again, the replay
    // posts each sale exactly once.
    void servidorColgadoLaVentaSiguienteNoLoEspera()
    {
        VentasFixture f;
        const QDateTime ahora(QDate(2026, 3, 1), QTime(10, 5, 9, 120));
        f.repo.ahora = [&] { return ahora; };
        f.server.always("POST", "/ventas", ScriptedReply::hang());
        const QString clave1 = QStringLiteral("5b0e7d1c-8a1f-4c3e-9d2a-0f6b7c8d9e01");
        const QString clave2 = QStringLiteral("0c1d2e3f-4a5b-4c6d-8e7f-8091a2b3c4d5");

        const VentaModel v1 = runTask(f.repo.crear(NuevaVenta{std::nullopt, true, "efectivo", clave1, carrito()}));
        QCOMPARE(f.server.requestsTo("/ventas").size(), 1);
        QVERIFY(!f.api.estadoServidor().responde());
        const VentaModel v2 = runTask(f.repo.crear(NuevaVenta{std::nullopt, true, "efectivo", clave2, carrito()}));
        QCOMPARE(f.server.requestsTo("/ventas").size(), 1);  // the second was not sent
        QVERIFY(v1.sinConexion && v2.sinConexion);
        QCOMPARE(v1.id, clave1);
        QCOMPARE(v2.id, clave2);

        // The same queued operation as a sale that waited for its time-out.
        const auto ops = f.todas<OperacionesPendiente>();
        QCOMPARE(ops.size(), std::size_t(2));
        QCOMPARE(ops[1].tipoOperacion, QStringLiteral("crear_venta"));
        QCOMPARE(ops[1].entidadLocalId, clave2);
        QJsonObject p1 = objeto(ops[0].payload);
        QJsonObject p2 = objeto(ops[1].payload);
        QCOMPARE(p2.value("id").toString(), clave2);
        p1.remove("id");
        p2.remove("id");
        QCOMPARE(p2, p1);
        QCOMPARE(f.todas<LocalVenta>().size(), std::size_t(2));
        QCOMPARE(f.todas<LocalVentaItem>().size(), std::size_t(4));

        // The server answers again: each sale is replayed once, with its key.
        QSignalSpy volvio(&f.api.estadoServidor(), &EstadoServidor::volvio);
        f.server.always("GET", "/app-version", ScriptedReply::json(200, QJsonObject{{"version", "0.1.2"}}));
        f.api.estadoServidor().sondearAhora();
        QVERIFY(volvio.wait());
        f.server.clearRequests();
        f.server.always("POST", "/ventas", ScriptedReply::json(201, QJsonObject{}));
        SyncApiService syncApi{f.api};
        SyncService sync{f.db, syncApi, f.storage};
        runTask(sync.reproducirOperacionesPendientes());
        runTask(sync.reproducirOperacionesPendientes());
        const auto posts = f.server.requestsTo("/ventas");
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts[0].json().toObject().value("id").toString(), clave1);
        QCOMPARE(posts[1].json().toObject().value("id").toString(), clave2);
        QVERIFY(f.todas<OperacionesPendiente>().empty());
    }

    // A server refusal is raised and nothing is written.
    void errorDelServidorNoEscribeNada_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("422") << 422;
        QTest::newRow("500") << 500;
    }
    void errorDelServidorNoEscribeNada()
    {
        QFETCH(int, status);
        VentasFixture f;
        f.server.enqueue("POST", "/ventas",
                         ScriptedReply::json(status,
                                             QJsonObject{{"message", "La venta tiene que tener al menos un artículo."},
                                                         {"errors", QJsonObject{{"items", QJsonArray{"x"}}}}}));
        try {
            runTask(f.repo.crear(NuevaVenta{std::nullopt, false, "efectivo", QStringLiteral("v-1"), carrito()}));
            QFAIL("expected ApiError");
        } catch (const ApiError& e) {
            QCOMPARE(e.status(), status);
        }
        QVERIFY(f.todas<LocalVenta>().empty());
        QVERIFY(f.todas<LocalVentaItem>().empty());
        QVERIFY(f.todas<OperacionesPendiente>().empty());
    }

    void respuestaIlegibleNoEscribeNada()
    {
        VentasFixture f;
        f.server.enqueue("POST", "/ventas", ScriptedReply::json(201, QJsonObject{{"id", "v-1"}}));
        QVERIFY_THROWS_EXCEPTION(
            ParseError, runTask(f.repo.crear(NuevaVenta{std::nullopt, false, "efectivo", std::nullopt, carrito()})));
        QVERIFY(f.todas<LocalVenta>().empty());
        QVERIFY(f.todas<OperacionesPendiente>().empty());
    }

    // The customer's discount comes from the local customers table.
    void descuentoOffline_data()
    {
        QTest::addColumn<std::optional<QString>>("clienteId");
        QTest::addColumn<qint64>("descuento");
        QTest::addColumn<qint64>("total");
        QTest::newRow("15 % of 1999") << std::optional<QString>("cli-15") << qint64(300) << qint64(1699);
        QTest::newRow("customer without local row") << std::optional<QString>("cli-x") << qint64(0) << qint64(1999);
        QTest::newRow("no customer") << std::optional<QString>() << qint64(0) << qint64(1999);
    }
    void descuentoOffline()
    {
        QFETCH(std::optional<QString>, clienteId);
        QFETCH(qint64, descuento);
        QFETCH(qint64, total);
        VentasFixture f;
        f.insertarCliente("cli-15", 15);
        f.server.always("POST", "/ventas", ScriptedReply::drop());

        const VentaModel v = runTask(f.repo.crear(NuevaVenta{
            clienteId, false, "cuenta_corriente", std::nullopt, {CartItem{articuloDePrueba("a", 1999), 1}}}));

        QCOMPARE(v.subtotal, std::optional<qint64>(1999));
        QCOMPARE(v.descuento, std::optional<qint64>(descuento));
        QCOMPARE(v.total, total);
        const auto ventas = f.todas<LocalVenta>();
        QCOMPARE(ventas.size(), std::size_t(1));
        QCOMPARE(ventas[0].clienteId, clienteId);
        QCOMPARE(ventas[0].descuento, descuento);
        QCOMPARE(ventas[0].total, total);
        const QJsonObject payload = objeto(f.todas<OperacionesPendiente>().at(0).payload);
        QCOMPARE(payload.value("cliente_id").toString(), clienteId.value_or(QString()));
        QVERIFY(!payload.contains("total"));  // the server prices the replay
    }

    void importesOffline_data()
    {
        QTest::addColumn<qint64>("precio");
        QTest::addColumn<qint64>("cantidad");
        QTest::addColumn<qint64>("porcentaje");
        QTest::addColumn<qint64>("descuento");
        QTest::addColumn<qint64>("total");
        QTest::newRow("half rounds up") << qint64(5) << qint64(1) << qint64(10) << qint64(1) << qint64(4);
        QTest::newRow("below half rounds down") << qint64(4) << qint64(1) << qint64(10) << qint64(0) << qint64(4);
        QTest::newRow("quantity counts") << qint64(1999) << qint64(3) << qint64(15) << qint64(900) << qint64(5097);
        QTest::newRow("over 100 % clamps to 0")
            << qint64(1000) << qint64(1) << qint64(150) << qint64(1000) << qint64(0);
        QTest::newRow("negative percent clamps to subtotal")
            << qint64(1000) << qint64(1) << qint64(-10) << qint64(0) << qint64(1000);
        QTest::newRow("large amounts stay exact") << qint64(999'999'999'99) << qint64(1000) << qint64(33)
                                                  << qint64(32'999'999'999'670) << qint64(66'999'999'999'330);
        // subtotal × percent does not fit in 64 bits; the rule must not overflow.
        QTest::newRow("huge subtotal does not overflow")
            << qint64(1'000'000'000'000'000'000) << qint64(4) << qint64(50) << qint64(2'000'000'000'000'000'000)
            << qint64(2'000'000'000'000'000'000);
    }
    void importesOffline()
    {
        QFETCH(qint64, precio);
        QFETCH(qint64, cantidad);
        QFETCH(qint64, porcentaje);
        QFETCH(qint64, descuento);
        QFETCH(qint64, total);
        const auto r
            = VentasRepository::importesOffline({CartItem{articuloDePrueba("a", precio), cantidad}}, porcentaje);
        QCOMPARE(r.subtotal, precio * cantidad);
        QCOMPARE(r.descuento, descuento);
        QCOMPARE(r.total, total);
        QCOMPARE(r.subtotal - r.descuento, r.total);
    }

    void carritoVacioNoSeGuardaOffline()
    {
        VentasFixture f;
        f.server.always("POST", "/ventas", ScriptedReply::drop());
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 runTask(f.repo.crear(NuevaVenta{std::nullopt, false, "efectivo", std::nullopt, {}})));
        QVERIFY(f.todas<LocalVenta>().empty());
        QVERIFY(f.todas<OperacionesPendiente>().empty());
    }

    // A failure inside the offline transaction leaves nothing behind.
    void fallaDentroDeLaTransaccionNoDejaNada()
    {
        VentasFixture f;
        f.server.always("POST", "/ventas", ScriptedReply::drop());
        f.repo.setPuntoDeControlOffline([](const char* paso) {
            if (qstrcmp(paso, "operacion") == 0) throw AppError(QStringLiteral("disco lleno"));
        });
        QVERIFY_THROWS_EXCEPTION(
            AppError, runTask(f.repo.crear(NuevaVenta{std::nullopt, false, "efectivo", std::nullopt, carrito()})));
        QVERIFY(f.todas<LocalVenta>().empty());
        QVERIFY(f.todas<LocalVentaItem>().empty());
        QVERIFY(f.todas<OperacionesPendiente>().empty());
    }

    void otrasLlamadas()
    {
        VentasFixture f;
        QJsonObject anulada = ventaJson("v/1", 7, 500);
        anulada.insert("estado", "anulada");
        anulada.insert("motivo_anulacion", "Error de carga");
        f.server.enqueue("GET", "/ventas/v%2F1", ScriptedReply::json(200, ventaJson("v/1", 7, 500)));
        f.server.enqueue("POST", "/ventas/v%2F1/anular", ScriptedReply::json(200, anulada));
        const QJsonObject periodo{
            {"total", 1000}, {"cantidad", 2}, {"efectivo", 600}, {"tarjeta", 400}, {"cuenta_corriente", 0}};
        QJsonObject conOpcionales = periodo;
        conOpcionales.insert("mercado_pago", 250);
        f.server.enqueue(
            "GET", "/ventas/estadisticas",
            ScriptedReply::json(
                200, QJsonObject{{"hoy", periodo}, {"semana", periodo}, {"mes", conOpcionales}, {"anio", periodo}}));
        f.server.enqueue(
            "GET", "/ventas/estadisticas-mensuales",
            ScriptedReply::json(
                200,
                QJsonObject{
                    {"meses", QJsonArray{QJsonObject{{"anio", 2026}, {"mes", 2}, {"total", 900}, {"cantidad", 3}}}}}));
        f.server.enqueue("GET", "/ventas/productos-mas-vendidos",
                         ScriptedReply::json(200,
                                             QJsonObject{{"productos",
                                                          QJsonArray{QJsonObject{{"articulo_id", "a1"},
                                                                                 {"descripcion", "Agua"},
                                                                                 {"cantidad_vendida", 12},
                                                                                 {"total_vendido", 15000}}}}}));

        QCOMPARE(runTask(f.repo.ver("v/1")).numero, 7);
        const VentaModel v = runTask(f.repo.anular("v/1", "Error de carga"));
        QVERIFY(v.estaAnulada());
        QCOMPARE(f.server.requestsTo("/ventas/v%2F1/anular").value(0).json().toObject(),
                 (QJsonObject{{"motivo", "Error de carga"}}));
        const VentasEstadisticasModel e = runTask(f.repo.estadisticas());
        QCOMPARE(e.hoy.efectivo, 600);
        QCOMPARE(e.hoy.mercadoPago, 0);
        QCOMPARE(e.mes.mercadoPago, 250);
        const auto meses = runTask(f.repo.estadisticasMensuales());
        QCOMPARE(meses, (QList<EstadisticaMensualModel>{{2026, 2, 900, 3}}));
        const auto productos = runTask(f.repo.productosMasVendidos("dia"));
        QCOMPARE(productos, (QList<ProductoMasVendidoModel>{{"a1", "Agua", 12, 15000}}));
        QCOMPARE(f.server.requestsTo("/ventas/productos-mas-vendidos").value(0).query, QStringLiteral("periodo=dia"));
    }

    void figurasIlegibles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("json");
        QTest::newRow("period without efectivo")
            << "/ventas/estadisticas"
            << R"({"hoy": {"total": 1, "cantidad": 1, "tarjeta": 0, "cuenta_corriente": 0}, "semana": {}, "mes": {}, "anio": {}})";
        QTest::newRow("period missing")
            << "/ventas/estadisticas"
            << R"({"hoy": {"total": 1, "cantidad": 1, "efectivo": 1, "tarjeta": 0, "cuenta_corriente": 0}})";
        QTest::newRow("fractional total") << "/ventas/estadisticas-mensuales"
                                          << R"({"meses": [{"anio": 2026, "mes": 1, "total": 1.5, "cantidad": 1}]})";
        QTest::newRow("meses missing") << "/ventas/estadisticas-mensuales"
                                       << R"({})";
        QTest::newRow("product without descripcion")
            << "/ventas/productos-mas-vendidos"
            << R"({"productos": [{"articulo_id": "a", "cantidad_vendida": 1, "total_vendido": 1}]})";
    }
    void figurasIlegibles()
    {
        QFETCH(QString, path);
        QFETCH(QString, json);
        VentasFixture f;
        f.server.enqueue("GET", path, ScriptedReply::raw(200, json.toUtf8(), "application/json"));
        if (path.endsWith("estadisticas")) QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.estadisticas()));
        else if (path.endsWith("mensuales"))
            QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.estadisticasMensuales()));
        else QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.productosMasVendidos("mes")));
    }

    // The list follows the state filter: "estado" only while one is set; page 1 always.
    void listaSigueAlFiltro()
    {
        VentasFixture f;
        const QJsonObject pagina{
            {"data", QJsonArray{ventaJson("v-1", 1, 100)}}, {"current_page", 1}, {"last_page", 3}, {"total", 61}};
        f.server.always("GET", "/ventas", ScriptedReply::json(200, pagina));
        VentaFiltroEstadoNotifier filtro;
        VentasListProvider lista(f.repo, filtro);

        auto valor = runTask(lista.future());
        QVERIFY(valor.hasData());
        QCOMPARE(valor.value().data.size(), 1);
        QCOMPARE(valor.value().lastPage, 3);
        filtro.setFiltro(QStringLiteral("anulada"));
        QTRY_COMPARE(f.server.requestsTo("/ventas").size(), 2);
        runTask(lista.future());
        filtro.setFiltro(QStringLiteral("anulada"));  // unchanged: no reload
        filtro.setFiltro(std::nullopt);
        QTRY_COMPARE(f.server.requestsTo("/ventas").size(), 3);
        runTask(lista.future());
        const auto reqs = f.server.requestsTo("/ventas");
        QCOMPARE(reqs[0].query, QStringLiteral("page=1"));
        QCOMPARE(reqs[1].query, QStringLiteral("estado=anulada&page=1"));
        QCOMPARE(reqs[2].query, QStringLiteral("page=1"));
    }

    void rankingSigueAlPeriodo()
    {
        VentasFixture f;
        f.server.always("GET", "/ventas/productos-mas-vendidos",
                        ScriptedReply::json(200, QJsonObject{{"productos", QJsonArray{}}}));
        FakePlatform plataforma;
        AppScope scope(*plataforma.platform(), f.server.baseUrl());
        scope.set<VentasRepository>(std::make_unique<VentasRepository>(f.ventasApi, f.storage, f.db));
        QCOMPARE(productoRankingPeriodoProvider(scope).value(), QStringLiteral("mes"));
        runTask(productosMasVendidosProvider(scope).future());
        productoRankingPeriodoProvider(scope).setPeriodo(QStringLiteral("anio"));
        runTask(productosMasVendidosProvider(scope).future());
        QTRY_COMPARE(f.server.requestsTo("/ventas/productos-mas-vendidos").size(), 2);
        QCOMPARE(f.server.requestsTo("/ventas/productos-mas-vendidos")[0].query, QStringLiteral("periodo=mes"));
        QCOMPARE(f.server.requestsTo("/ventas/productos-mas-vendidos")[1].query, QStringLiteral("periodo=anio"));
        // The detail family keeps one value per id.
        QCOMPARE(&ventaDetailProvider(scope, "v-1"), &ventaDetailProvider(scope, "v-1"));
        QVERIFY(&ventaDetailProvider(scope, "v-1") != &ventaDetailProvider(scope, "v-2"));
    }
};

static RegisterTest<TestVentasRepository> registerTestVentasRepository;
#include "test_ventas_repository.moc"
