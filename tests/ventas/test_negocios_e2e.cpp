// Two businesses on one till, against the real demo server with the
// two-gym account: a sale made offline for Fuerza Norte never reaches
// Gimnasio Atlas when Atlas signs in next, Atlas's mirror holds Atlas's
// catalogue only, and the sale is replayed once into Fuerza Norte when
// Fuerza Norte signs in again.

#include "controllers/auth_controller.h"
#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/network/estado_servidor.h"
#include "core/offline/app_database.h"
#include "core/offline/negocios_locales.h"
#include "core/offline/operaciones_pendientes.h"
#include "core/offline/sync_service.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "models/articulo_model.h"
#include "services/articulos_repository.h"
#include "services/auth_repository.h"
#include "services/ventas_repository.h"
#include "support/coro_test.h"
#include "support/demo_server_process.h"
#include "support/fake_platform.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kEmail = QStringLiteral("dosgimnasios@korvale.demo");
const QString kClave = QStringLiteral("demo1234");

QSet<QString> idsDeArticulos(ApiClient& api)
{
    QSet<QString> ids;
    const QJsonObject pagina = runTask(api.get("/articulos", {{"per_page", "500"}})).toObject();
    for (const QJsonValue& v : pagina.value("data").toArray()) ids.insert(v.toObject().value("id").toString());
    return ids;
}

QSet<QString> idsLocales(AppDatabase& db)
{
    QSet<QString> ids;
    for (const LocalArticulo& a : runTask(db.batch([](DbTx& tx) { return tx.seleccionar<LocalArticulo>(); })))
        ids.insert(a.id);
    return ids;
}

qint64 enCola(AppDatabase& db)
{
    return runTask(
        db.batch([](DbTx& tx) { return tx.entero(QStringLiteral("SELECT COUNT(*) FROM operaciones_pendientes")); }));
}

// The sale as the signed-in business sees it on the server: its status (404: not there).
int estadoDeVenta(ApiClient& api, const QString& id)
{
    try {
        runTask(api.get("/ventas/" + id));
        return 200;
    } catch (const ApiError& e) {
        return e.hasReply() ? e.status() : 0;
    }
}

}  // namespace

class TestNegociosE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Signed in once; the power goes and comes back with the internet out:
    // the till starts with the last known profile and sells; when the server
    // answers, the sign-in is checked and the sale replayed once (or, with
    // the token revoked meanwhile, back to the login with the sale kept, and
    // replayed once after signing in again).
    void arrancaYVendeSinConexion_data()
    {
        QTest::addColumn<bool>("revocado");
        QTest::newRow("sign-in still valid") << false;
        QTest::newRow("token revoked while offline") << true;
    }
    void arrancaYVendeSinConexion()
    {
        QFETCH(bool, revocado);
        QTemporaryDir dir;
        const QString datos = dir.filePath("demo.sqlite");
        auto servidor = std::make_unique<DemoServerProcess>(datos, 0, true);
        QVERIFY2(servidor->base().isValid(), "the demo server did not start");
        const quint16 puerto = servidor->puerto();
        const QUrl base = servidor->base();
        FakePlatform fake;  // the same secure store and documents folder for every start
        fake.store.values.insert(claves::kDeviceId, QStringLiteral("e2e-sin-conexion"));

        std::optional<ArticuloModel> articulo;
        {
            AppScope scope(*fake.platform(), base);
            auto& auth = scope.get<AuthController>();
            runTask(auth.login("empleada@korvale.demo", kClave));
            QVERIFY(auth.usuario());
            ApiClient& api = scope.get<ApiClient>();
            runTask(api.post("/caja/abrir", QJsonObject{{"monto_inicial", 0}, {"device_id", "e2e-sin-conexion"}}));
            runTask(scope.get<SyncService>().sincronizar());
            for (const QJsonValue& v :
                 runTask(api.get("/articulos", {{"per_page", "100"}})).toObject().value("data").toArray()) {
                const ArticuloModel a = ArticuloModel::fromJson(v.toObject());
                if (!articulo && a.stockActual.value_or(0) >= 2) articulo = a;
            }
            QVERIFY(articulo);
        }
        servidor->detener();

        // The restart: no reply, the last known profile.
        AppScope scope(*fake.platform(), base);
        auto& auth = scope.get<AuthController>();
        auth.estado();
        QTRY_VERIFY(!auth.estado().isLoading());
        QVERIFY(auth.usuario());
        QVERIFY(auth.sinConexion());
        QCOMPARE(auth.usuario()->name, QStringLiteral("Lucía Fernández"));
        const VentaModel venta = runTask(scope.get<VentasRepository>().crear(
            NuevaVenta{std::nullopt, false, "efectivo", uuidV4(), {CartItem{*articulo, 1}}, std::nullopt}));
        QVERIFY(venta.sinConexion);
        AppDatabase& db = scope.get<AppDatabase>();
        QCOMPARE(enCola(db), 1);

        servidor = std::make_unique<DemoServerProcess>(datos, puerto, false);
        QVERIFY2(servidor->base().isValid(), "the demo server did not restart");
        ApiClient otro(base);
        const QString token = fake.store.values.value(claves::kAuthToken);
        if (revocado) {
            otro.setToken(token);
            runTask(otro.post("/logout"));
        }
        // The server answers again.
        Q_EMIT scope.get<ApiClient>().estadoServidor().volvio();
        QTRY_VERIFY(!auth.verificando());
        QVERIFY(!auth.sinConexion());
        QCOMPARE(auth.usuario().has_value(), !revocado);
        QCOMPARE(fake.store.values.contains(claves::kAuthToken), !revocado);
        if (revocado) {
            QCOMPARE(auth.tomarAviso(), std::optional<QString>(AuthController::kSesionVencida));
            QCOMPARE(enCola(db), 1);  // kept for the next sign-in
            runTask(auth.login("empleada@korvale.demo", kClave));
            QVERIFY(auth.usuario());
        }
        runTask(scope.get<SyncService>().sincronizar());
        QCOMPARE(enCola(db), 0);
        otro.setToken(fake.store.values.value(claves::kAuthToken));
        QCOMPARE(estadoDeVenta(otro, venta.id), 200);
        int veces = 0;
        const QJsonObject ventas = runTask(otro.get("/ventas", {{"per_page", "100"}})).toObject();
        for (const QJsonValue& v : ventas.value("data").toArray())
            veces += v.toObject().value("id").toString() == venta.id;
        QCOMPARE(veces, 1);
    }

    void laVentaDeUnGimnasioNoLlegaAlOtro()
    {
        QTemporaryDir dir;
        const QString datos = dir.filePath("demo.sqlite");
        auto servidor = std::make_unique<DemoServerProcess>(datos, 0, true);
        QVERIFY2(servidor->base().isValid(), "the demo server did not start");
        const quint16 puerto = servidor->puerto();

        FakePlatform fake;
        fake.store.values.insert(claves::kDeviceId, QStringLiteral("e2e-dos-gimnasios"));
        AppScope scope(*fake.platform(), servidor->base());
        ApiClient& api = scope.get<ApiClient>();
        AuthRepository& auth = scope.get<AuthRepository>();
        AppDatabase& db = scope.get<AppDatabase>();
        SyncService& sync = scope.get<SyncService>();

        // The login asks for the gym.
        const LoginResult eleccion = runTask(auth.login(kEmail, kClave));
        QVERIFY(std::holds_alternative<NeedsTenantSelection>(eleccion));
        QString norte, atlas;
        for (const TenantOption& t : std::get<NeedsTenantSelection>(eleccion).tenants)
            (t.nombreComercio == QLatin1String("Fuerza Norte") ? norte : atlas) = t.id;
        QVERIFY(!norte.isEmpty() && !atlas.isEmpty());
        auto entrarA = [&](const QString& tenant) {
            const LoginResult r = runTask(auth.login(kEmail, kClave, tenant));
            QVERIFY(std::holds_alternative<LoggedIn>(r));
            QCOMPARE(scope.get<NegociosLocales>().actual(), tenant);
        };

        // Fuerza Norte: the shift open, the mirror filled, an article at hand.
        entrarA(norte);
        runTask(api.post("/caja/abrir", QJsonObject{{"monto_inicial", 0}, {"device_id", "e2e-dos-gimnasios"}}));
        runTask(sync.sincronizar());
        const QString archivoNorte = db.ruta();
        const QSet<QString> articulosNorte = idsDeArticulos(api);
        QCOMPARE(idsLocales(db), articulosNorte);
        std::optional<ArticuloModel> articulo;
        for (const QJsonValue& v :
             runTask(api.get("/articulos", {{"per_page", "100"}})).toObject().value("data").toArray()) {
            const ArticuloModel a = ArticuloModel::fromJson(v.toObject());
            if (!articulo && a.stockActual.value_or(0) >= 2) articulo = a;
        }
        QVERIFY(articulo);

        // The internet goes; a sale is made and queued; Carolina signs out.
        servidor->detener();
        const VentaModel venta = runTask(scope.get<VentasRepository>().crear(
            NuevaVenta{std::nullopt, false, "efectivo", uuidV4(), {CartItem{*articulo, 1}}, std::nullopt}));
        QVERIFY(venta.sinConexion);
        QCOMPARE(enCola(db), 1);
        runTask(auth.logout());

        // Back online, she signs in to Atlas.
        servidor = std::make_unique<DemoServerProcess>(datos, puerto, false);
        QVERIFY2(servidor->base().isValid(), "the demo server did not restart");
        entrarA(atlas);
        QVERIFY(db.ruta() != archivoNorte);
        QCOMPARE(enCola(db), 0);  // Fuerza Norte's sale is not in Atlas's queue
        runTask(sync.sincronizar());
        QCOMPARE(estadoDeVenta(api, venta.id), 404);  // and never reached Atlas
        // Atlas's mirror came from a full pull: Atlas's catalogue, nothing of Fuerza Norte.
        const QSet<QString> articulosAtlas = idsDeArticulos(api);
        QCOMPARE(idsLocales(db), articulosAtlas);
        QVERIFY(!articulosAtlas.intersects(articulosNorte));
        const auto busqueda = runTask(scope.get<ArticulosRepository>().listarOffline(QString()));
        QCOMPARE(busqueda.data.size(), articulosAtlas.size());
        for (const ArticuloModel& a : busqueda.data) QVERIFY(articulosAtlas.contains(a.id));

        // Fuerza Norte again: its sale is replayed, once, into Fuerza Norte.
        runTask(auth.logout());
        entrarA(norte);
        QCOMPARE(db.ruta(), archivoNorte);
        QCOMPARE(enCola(db), 1);
        runTask(sync.sincronizar());
        QCOMPARE(enCola(db), 0);
        QCOMPARE(estadoDeVenta(api, venta.id), 200);
        int veces = 0;
        const QJsonObject ventas = runTask(api.get("/ventas", {{"per_page", "100"}})).toObject();
        for (const QJsonValue& v : ventas.value("data").toArray())
            veces += v.toObject().value("id").toString() == venta.id;
        QCOMPARE(veces, 1);
    }
};

static RegisterTest<TestNegociosE2E> registerTestNegociosE2E;
#include "test_negocios_e2e.moc"
