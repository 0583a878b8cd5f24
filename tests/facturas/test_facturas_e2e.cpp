// Electronic invoices against the real demo server, through the client's own
// repositories: letters A and B authorised (and the request idempotent), a
// rejected CUIT retried after fixing the customer, an offline "F" sale that
// gets its voucher when replayed, and a voucher left pending while the tax
// authority is down that the server authorises by itself.

#include "core/network/api_client.h"
#include "core/offline/app_database.h"
#include "core/offline/sync_api_service.h"
#include "core/offline/sync_service.h"
#include "core/storage/secure_storage_service.h"
#include "models/articulo_model.h"
#include "screens/facturas/factura_pdf.h"
#include "services/arca_api_service.h"
#include "services/arca_repository.h"
#include "services/ventas_api_service.h"
#include "services/ventas_repository.h"
#include "support/coro_test.h"
#include "support/demo_server_process.h"
#include "support/fake_platform.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// Cliente gives each test its own demo server on a new SQLite file in a temporary directory, signs
// in as the owner, and builds the sales and invoicing repositories over one ApiClient, so tests
// create sales as the application does and read the voucher the reply carries. Fields initialise
// in declaration order, which is why dir comes before datos and db, and store before storage. The
// services hold references to api, storage and db, and are destroyed before them because they are
// declared later. comprobanteDe turns a sale's optional voucher JSON into a model, giving an empty
// model when the sale has none.
struct Cliente {
    std::unique_ptr<DemoServerProcess> servidor;
    QTemporaryDir dir;
    QString datos = dir.filePath("demo.sqlite");
    std::unique_ptr<ApiClient> api;
    AppDatabase db{dir.filePath("korvale.sqlite")};
    FakeSecureStore store;
    SecureStorageService storage{store, nullptr};
    std::unique_ptr<VentasApiService> ventasApi;
    std::unique_ptr<VentasRepository> ventas;
    std::unique_ptr<ArcaApiService> arcaApi;
    std::unique_ptr<ArcaRepository> arca;

    explicit Cliente(QStringList extra = {})
    {
        // Extra command-line flags go straight to the server process; the pending-voucher test
        // uses them to control the tax authority's timing.
        servidor = std::make_unique<DemoServerProcess>(datos, 0, true, extra);
        store.values.insert(claves::kDeviceId, QStringLiteral("e2e-facturas-1"));
        api = std::make_unique<ApiClient>(
            servidor->base(), ApiTimeouts{std::chrono::milliseconds(3000), std::chrono::milliseconds(8000)});
        const QJsonObject login{{"email", "duenio@korvale.demo"},
                                {"password", "demo1234"},
                                {"device_name", "korvale"},
                                {"producto", "gimnasio"}};
        // Every service below shares this ApiClient, so this one token authorises all later calls;
        // runTask blocks until the coroutine's value is ready.
        api->setToken(runTask(api->post("/login", login)).toObject().value("token").toString());
        ventasApi = std::make_unique<VentasApiService>(*api);
        ventas = std::make_unique<VentasRepository>(*ventasApi, storage, db);
        arcaApi = std::make_unique<ArcaApiService>(*api);
        arca = std::make_unique<ArcaRepository>(*arcaApi);
    }

    ArticuloModel articulo()
    {
        // Takes the first article the server lists; each test sells only this one item.
        const QJsonObject a = runTask(api->get("/articulos")).toObject().value("data").toArray().at(0).toObject();
        return ArticuloModel::fromJson(a);
    }
    QString cliente(const QString& nombre, const QString& cuit)
    {
        // The customer is registered as responsable_inscripto, which is what makes the server
        // issue letter A to a customer with a CUIT.
        const QJsonObject body{{"nombre", nombre}, {"dni_cuit", cuit}, {"condicion_iva", "responsable_inscripto"}};
        return runTask(api->post("/clientes", body)).toObject().value("id").toString();
    }
    VentaModel vender(std::optional<QString> clienteId = std::nullopt)
    {
        NuevaVenta v;
        v.clienteId = std::move(clienteId);
        v.facturar = true;
        v.formaPago = QStringLiteral("efectivo");
        // A new UUID on each call keeps every sale distinct, so repeated calls never hit an
        // earlier sale id.
        v.ventaId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Without a customer id the sale goes to a final consumer, which the tests expect to be
        // letter B.
        v.items = {CartItem{articulo(), 1}};
        return runTask(ventas->crear(std::move(v)));
    }
};

ComprobanteArcaModel comprobanteDe(const VentaModel& v)
{
    // An empty model makes the later checks fail on its state instead of dereferencing an absent
    // voucher.
    if (!v.comprobanteArca) return {};
    return ComprobanteArcaModel::fromJson(*v.comprobanteArca);
}

}  // namespace

class TestFacturasE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void letrasAyBAutorizadasRechazoYReintento()
    {
        Cliente c;
        QVERIFY2(c.servidor->base().isValid(), "the demo server did not start");
        // Invoicing must be active and in test mode before any voucher is requested.
        const ArcaEstado estado = runTask(c.arca->estado());
        QVERIFY(estado.activo);
        QVERIFY(estado.esPrueba());

        // A registered customer with a valid CUIT: letter A.
        const VentaModel a = c.vender(c.cliente("Gimnasios Unidos S.A.", "30712345671"));
        const ComprobanteArcaModel ca = comprobanteDe(a);
        QVERIFY2(ca.autorizado(), qPrintable(ca.estado));
        QCOMPARE(ca.letra, QStringLiteral("A"));
        QCOMPARE(ca.tipo, 1);
        QCOMPARE(ca.docTipo, 80);
        // The CAE is expected to have exactly 14 characters.
        QVERIFY(ca.cae && ca.cae->size() == 14);
        QVERIFY(ca.qrUrl && !ca.qrUrl->isEmpty());
        // Idempotent: asking again returns the same voucher, never a second number.
        const ComprobanteArcaModel otra = runTask(c.arca->facturar(a.id));
        QCOMPARE(otra.numeroCompleto, ca.numeroCompleto);
        QCOMPARE(otra.cae, ca.cae);
        // The document of a real reply builds.
        QVERIFY(facturaPdf(ca, estado, a, true).startsWith("%PDF"));

        // Final consumer: letter B, its link to send.
        const ComprobanteArcaModel cb = comprobanteDe(c.vender());
        QVERIFY(cb.autorizado());
        QCOMPARE(cb.letra, QStringLiteral("B"));
        QCOMPARE(cb.tipo, 6);
        QVERIFY(cb.importeIva > 0);

        // A wrong CUIT: rejected with the authority's code; fixed and retried, authorised.
        const QString clienteMalo = c.cliente("Herrajes del Oeste S.R.L.", "30711111112");
        const VentaModel rechazada = c.vender(clienteMalo);
        const ComprobanteArcaModel cr = comprobanteDe(rechazada);
        QVERIFY(cr.rechazado());
        QVERIFY(cr.error && cr.error->contains("10015"));
        // Retrying before the customer is fixed is rejected again.
        QVERIFY(runTask(c.arca->facturar(rechazada.id)).rechazado());
        // Only the customer's CUIT changes; the same sale is then invoiced again by id.
        runTask(c.api->put("/clientes/" + clienteMalo, QJsonObject{{"dni_cuit", "30711111111"}}));
        const ComprobanteArcaModel reintentada = runTask(c.arca->facturar(rechazada.id));
        QVERIFY(reintentada.autorizado());
        QCOMPARE(reintentada.letra, QStringLiteral("A"));
        // Reading the sale back must show the retried voucher, not the first rejection.
        QCOMPARE(comprobanteDe(runTask(c.ventas->ver(rechazada.id))), reintentada);

        const EnlaceFactura enlace = runTask(c.arca->enlaceFactura(rechazada.id));
        // The invoice link points at the local demo server the test started.
        QVERIFY2(enlace.enlace.startsWith("http://127.0.0.1:"), qPrintable(enlace.enlace));
        QVERIFY2(enlace.whatsapp.startsWith("https://"), qPrintable(enlace.whatsapp));
    }

    void ventaSinConexionConFacturaObtieneSuComprobante()
    {
        Cliente c;
        QVERIFY2(c.servidor->base().isValid(), "the demo server did not start");
        // The article and the port are read while the server is up, because the sale below is made
        // with the server stopped.
        const ArticuloModel articulo = c.articulo();
        const quint16 puerto = c.servidor->puerto();
        c.servidor->detener();

        NuevaVenta v;
        v.facturar = true;
        v.formaPago = QStringLiteral("efectivo");
        v.ventaId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        v.items = {CartItem{articulo, 2}};
        // With no server, crear stores the sale locally and returns it flagged as offline with no
        // voucher.
        const VentaModel offline = runTask(c.ventas->crear(v));
        QVERIFY(offline.sinConexion);
        QVERIFY(!offline.comprobanteArca);

        // Restarting on the same data file and port keeps the ApiClient's base URL valid for the
        // sync.
        c.servidor = std::make_unique<DemoServerProcess>(c.datos, puerto, false);
        QVERIFY2(c.servidor->base().isValid(), "the demo server did not restart");
        SyncApiService syncApi(*c.api);
        SyncService sync(c.db, syncApi, c.storage);
        // The sync replays the stored sale, and the server then issues its voucher.
        runTask(sync.sincronizar());

        const ComprobanteArcaModel cv = comprobanteDe(runTask(c.ventas->ver(offline.id)));
        QVERIFY2(cv.autorizado(), qPrintable(cv.estado));
        QCOMPARE(cv.letra, QStringLiteral("B"));
    }

    void pendienteMientrasArcaNoRespondeYLuegoAutorizada()
    {
        // The flags keep the tax authority down for 8000 ms and make the server retry every 100
        // ms.
        Cliente c({"--arca-down-ms", "8000", "--arca-retry-ms", "100"});
        QVERIFY2(c.servidor->base().isValid(), "the demo server did not start");
        const VentaModel v = c.vender();
        const ComprobanteArcaModel p = comprobanteDe(v);
        QVERIFY2(p.pendiente(), qPrintable(p.estado));
        QVERIFY(p.error && !p.error->isEmpty());
        // A pending voucher carries an error and has no number yet.
        QVERIFY(!p.numeroCompleto);
        // Only the sale is re-read, and facturar is never called, so the authorisation must come
        // from the server's own retries; the check polls for up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(comprobanteDe(runTask(c.ventas->ver(v.id))).autorizado(), 30000);
    }
};

static RegisterTest<TestFacturasE2E> registro;

#include "test_facturas_e2e.moc"
