// Annulment and credit notes against the real demo server, through the
// client's repositories: a cash sale annulled gives its stock and cash back
// and leaves today's figures as before; a partial credit note gives back
// what it returns; a second one asking for more than is left is refused
// with a message naming the article; staff without the permission are refused.

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/network/validation_errors.h"
#include "core/offline/app_database.h"
#include "core/storage/secure_storage_service.h"
#include "models/articulo_model.h"
#include "services/notas_credito_api_service.h"
#include "services/notas_credito_repository.h"
#include "services/ventas_api_service.h"
#include "services/ventas_repository.h"
#include "support/coro_test.h"
#include "support/demo_server_process.h"
#include "support/fake_platform.h"
#include "support/test_registry.h"
#include "ventas_test_util.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The same device id opens the till, goes into the secure store and is sent when reading the till,
// so the sales made through the repository land in the till that ventasDeLaCaja reads.
const QString kDevice = QStringLiteral("e2e-devoluciones");

// Talks to the server directly, without the repositories, so the stock and cash the test checks
// are read on the server itself and not through the code under test.
struct Cliente {
    ApiClient api;
    explicit Cliente(const QUrl& base)
        : api(base, ApiTimeouts{std::chrono::milliseconds(3000), std::chrono::milliseconds(5000)})
    {
    }
    // The token is set even when it comes back empty, and the bool result is what the caller's
    // QVERIFY checks, so a refused login stops the test there.
    bool entrar(const QString& email)
    {
        const QJsonObject login{
            {"email", email}, {"password", "demo1234"}, {"device_name", "korvale"}, {"producto", "gimnasio"}};
        // Each step yields an empty value when a key is missing, so a reply without "token" gives
        // an empty string here instead of throwing.
        const QString token = runTask(api.post("/login", login)).toObject().value("token").toString();
        api.setToken(token);
        return !token.isEmpty();
    }
    qint64 stock(const QString& articuloId)
    {
        // toInteger gives 0 when "stock_actual" is missing or not a number, so a missing figure
        // reads as zero stock.
        return runTask(api.get("/articulos/" + articuloId)).toObject().value("stock_actual").toInteger();
    }
    qint64 ventasDeLaCaja()
    {
        const QueryParams q{{"device_id", kDevice}};
        // The till's sales figure sits under "resumen"."ventas"; as with stock, a missing key
        // reads as 0.
        return runTask(api.get("/caja/actual", q)).toObject().value("resumen").toObject().value("ventas").toInteger();
    }
};

}  // namespace

class TestDevolucionesE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anulacionYNotasDeCredito()
    {
        QTemporaryDir dir;
        DemoServerProcess servidor(dir.filePath("demo.sqlite"), 0, true);
        QVERIFY2(servidor.base().isValid(), "the demo server did not start");
        Cliente c(servidor.base());
        // The owner account signs in first; the staff account is checked at the end, against the
        // same server.
        QVERIFY(c.entrar("duenio@korvale.demo"));

        AppDatabase db(dir.filePath("korvale.sqlite"));
        FakeSecureStore store;
        // The device id must be in the store before SecureStorageService and VentasRepository are
        // built on top of it.
        store.values.insert(claves::kDeviceId, kDevice);
        SecureStorageService storage(store, nullptr);
        VentasApiService ventasApi(c.api);
        VentasRepository ventas(ventasApi, storage, db);
        NotasCreditoApiService notasApi(c.api);
        NotasCreditoRepository notas(notasApi);

        // The till is opened before any sale, so the cash figure has a till to change.
        runTask(c.api.post("/caja/abrir", QJsonObject{{"monto_inicial", 0}, {"device_id", kDevice}}));
        // An article with stock, sold at its price.
        const QJsonArray articulos = runTask(c.api.get("/articulos")).toObject().value("data").toArray();
        QJsonObject elegido;
        // Takes the first active article with at least 10 in stock; "activo" counts as true when
        // absent. Each pass sells 3, and the stock read before each sale is compared again
        // afterwards.
        for (const QJsonValue& a : articulos)
            if (a.toObject().value("stock_actual").toInteger() >= 10 && a.toObject().value("activo").toBool(true)) {
                elegido = a.toObject();
                break;
            }
        QVERIFY(!elegido.isEmpty());
        const QString articuloId = elegido.value("id").toString();
        const QString descripcion = elegido.value("descripcion").toString();
        // When "precio_vigente" is not a number, toInteger falls back to "precio_venta": with no
        // precio_vigente and precio_venta 1500, the price is 1500.
        const qint64 precio = elegido.value("precio_vigente").toInteger(elegido.value("precio_venta").toInteger());
        const ArticuloModel articulo = articuloDePrueba(articuloId, precio, -1, descripcion);

        // These figures are read before the first sale, so the annulment can be checked against
        // them.
        const VentasEstadisticasModel antes = runTask(ventas.estadisticas());
        const qint64 stockInicial = c.stock(articuloId);
        const qint64 cajaInicial = c.ventasDeLaCaja();
        NuevaVenta pedido;
        pedido.formaPago = QStringLiteral("efectivo");
        pedido.items = {CartItem{articulo, 3}};

        // Annulment: stock, cash and figures back where they were.
        const VentaModel primera = runTask(ventas.crear(pedido));
        // sinConexion false means the server took the sale, not the offline queue, so the checks
        // on the server below apply.
        QVERIFY(!primera.sinConexion);
        QCOMPARE(c.stock(articuloId), stockInicial - 3);
        QCOMPARE(c.ventasDeLaCaja(), cajaInicial + primera.total);
        QCOMPARE(runTask(ventas.estadisticas()).hoy.cantidad, antes.hoy.cantidad + 1);
        // The annulment must bring stock, till and today's figures back to the values read before
        // the sale.
        const VentaModel anulada = runTask(ventas.anular(primera.id, QStringLiteral("Error de carga")));
        QVERIFY(anulada.estaAnulada());
        QCOMPARE(anulada.motivoAnulacion, QStringLiteral("Error de carga"));
        QCOMPARE(c.stock(articuloId), stockInicial);
        QCOMPARE(c.ventasDeLaCaja(), cajaInicial);
        const VentasEstadisticasModel despues = runTask(ventas.estadisticas());
        QCOMPARE(despues.hoy.total, antes.hoy.total);
        QCOMPARE(despues.hoy.efectivo, antes.hoy.efectivo);
        QCOMPARE(despues.hoy.cantidad, antes.hoy.cantidad);
        // Annulled once only.
        QVERIFY_THROWS_EXCEPTION(ApiError, runTask(ventas.anular(primera.id, QStringLiteral("Otra vez"))));

        // A partial credit note, then one asking for more than is left.
        const VentaModel segunda = runTask(ventas.crear(pedido));
        // The ids of the sale lines come from the full sale read back with ver.
        const VentaModel conItems = runTask(ventas.ver(segunda.id));
        QCOMPARE(conItems.items.size(), 1);
        const QString linea = conItems.items[0].id;
        // Returns 2 of the 3 sold. The stock is 3 down from the sale and 2 back from the note, so
        // it ends 1 below stockInicial.
        const NotaCreditoModel nc = runTask(notas.crear(segunda.id, {{linea, 2}}, QStringLiteral("Vino abierta")));
        // Total is quantity times unit price: with a unit price of 1500, the total is 3000.
        QCOMPARE(nc.total, 2 * conItems.items[0].precioUnitario);
        QCOMPARE(nc.items, (QList<NotaCreditoItemModel>{{linea, descripcion, 2, conItems.items[0].precioUnitario}}));
        QCOMPARE(c.stock(articuloId), stockInicial - 1);
        // The till keeps the second sale less what the note gave back; the annulled first sale
        // adds nothing.
        QCOMPARE(c.ventasDeLaCaja(), cajaInicial + segunda.total - nc.total);
        // Only 1 unit is left on the line, so asking for 2 must be refused with 422, and the
        // message must name the article's description.
        try {
            runTask(notas.crear(segunda.id, {{linea, 2}}, QStringLiteral("Otra más")));
            QFAIL("a second note above what is left was accepted");
        } catch (const ApiError& e) {
            QCOMPARE(e.status(), 422);
            QVERIFY2(mensajeGeneral(e).contains(descripcion), qPrintable(mensajeGeneral(e)));
        }
        // The refused note must leave the stock as it was.
        QCOMPARE(c.stock(articuloId), stockInicial - 1);
        const QList<NotaCreditoModel> deLaVenta = runTask(notas.porVenta(segunda.id));
        QCOMPARE(deLaVenta.size(), 1);
        // A note read back through porVenta carries the number of its sale.
        QCOMPARE(deLaVenta[0].ventaNumero, segunda.numero);
        QCOMPARE(runTask(notas.listar()).data.value(0).id, nc.id);

        // Staff without "ingresar_devoluciones" are refused.
        Cliente empleada(servidor.base());
        QVERIFY(empleada.entrar("empleada@korvale.demo"));
        VentasApiService ventasEmpleada(empleada.api);
        try {
            // Goes through the API service directly; the expected refusal is 403.
            runTask(ventasEmpleada.anular(segunda.id, QStringLiteral("x")));
            QFAIL("annulled without the permission");
        } catch (const ApiError& e) {
            QCOMPARE(e.status(), 403);
        }
    }
};

// Registers the class with the test runner at static initialisation.
static RegisterTest<TestDevolucionesE2E> registerTestDevolucionesE2E;
#include "test_devoluciones_e2e.moc"
