// Card terminals against the real demo server (charges a few milliseconds a
// step): a card sale at the point of sale charged on the demo gym's terminal
// through "Cobrar con Point" and recorded with its charge, which the sale reads
// back; the server refusing a second sale with the same payment id; a declined
// card and a cancelled charge in the dialog; and the charges list showing
// them, with "Sin venta" listing only money taken with no sale.

#include "controllers/terminal_de_cobro.h"
#include "controllers/venta_controller.h"
#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/primary_button.h"
#include "models/articulo_model.h"
#include "providers/cart_provider.h"
#include "screens/compartido/forma_pago_selector.h"
#include "screens/ventas/pos_screen.h"
#include "screens/ventas/widgets/point_charge_dialog.h"
#include "services/mercadopago_repository.h"
#include "services/ventas_api_service.h"
#include "support/coro_test.h"
#include "support/demo_server_process.h"
#include "support/fake_platform.h"
#include "support/fake_shell.h"
#include "support/sync_de_prueba.h"
#include "support/test_registry.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const PointCobroController::Tiempos kRapido{std::chrono::milliseconds(10), 45, std::chrono::milliseconds(1)};

// The application's terminal with short polling times.
struct TerminalRapida final : TerminalDeCobro {
    explicit TerminalRapida(MercadoPagoRepository& repo) : repo(repo) {}
    MercadoPagoRepository& repo;
    QCoro::Task<bool> estaConectado() override { co_return co_await repo.estaConectado(); }
    QCoro::Task<std::optional<QString>> cobrar(QWidget* parent, qint64 total) override
    {
        co_return co_await PointChargeDialog::cobrar(parent, repo, total, kRapido);
    }
};

int estadoDe(const std::function<void()>& llamada)
{
    try {
        llamada();
    } catch (const ApiError& e) {
        return e.status();
    }
    return 200;
}

}  // namespace

class TestPointE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cobrosConPointContraElServidorDemo()
    {
        QTemporaryDir dir;
        DemoServerProcess servidor(dir.filePath("demo.sqlite"), 0, true, {"--point-step-ms", "20"});
        QVERIFY2(servidor.base().isValid(), "the demo server did not start");

        FakePlatform fake;
        fake.store.values.insert(claves::kDeviceId, QStringLiteral("e2e-point"));
        AppScope scope(*fake.platform(), servidor.base());
        auto shell = std::make_unique<FakeShell>();
        shell->user = usuarioCon(true, {});
        scope.set<SesionShell>(std::move(shell));
        instalarSyncDePrueba(scope);
        ApiClient& api = scope.get<ApiClient>();
        const QJsonObject login{{"email", "duenio@korvale.demo"}, {"password", "demo1234"}};
        api.setToken(runTask(api.post("/login", login)).toObject().value("token").toString());
        MercadoPagoRepository& repo = mercadoPagoRepositoryProvider(scope);
        scope.set<TerminalDeCobro>(std::make_unique<TerminalRapida>(repo));

        // An article whose price the demo terminal approves.
        std::optional<ArticuloModel> articulo;
        for (const QJsonValue& v : runTask(api.get("/articulos")).toObject().value("data").toArray()) {
            const ArticuloModel a = ArticuloModel::fromJson(v.toObject());
            const qint64 centavos = a.precioVigente % 100;
            if (a.precioVigente > 0 && centavos != 13 && centavos != 77 && centavos != 99) {
                articulo = a;
                break;
            }
        }
        QVERIFY(articulo);

        // The card sale at the point of sale.
        PosScreen pos(scope);
        pos.resize(1280, 800);
        pos.show();
        QTRY_VERIFY(pos.pointConectado());
        pos.selectorFormaPago()->boton("tarjeta")->click();
        cartProvider(scope).agregar(*articulo);
        pos.botonCobrar()->click();
        // The demo gym has two terminals: the cashier picks the first.
        QTRY_VERIFY_WITH_TIMEOUT(pos.findChild<PointChargeDialog*>(), 10000);
        PointChargeDialog* dialogo = pos.findChild<PointChargeDialog*>();
        QTRY_COMPARE_WITH_TIMEOUT(dialogo->controller().etapa(), PointCobroController::Etapa::eligiendoDispositivo,
                                  10000);
        auto* terminales = dialogo->findChild<QListWidget*>("terminalesPoint");
        QCOMPARE(terminales->count(), 2);
        QTest::keyClick(terminales, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pos.resultadoAbierto(), 20000);
        const EstadoVenta& estado = ventaControllerProvider(scope).estado();
        QVERIFY(estado.hasData() && estado.value());
        const VentaModel venta = *estado.value();
        QVERIFY(venta.cobradaConPoint);
        QVERIFY(!venta.sinConexion);
        const QJsonObject leida = runTask(api.get("/ventas/" + venta.id)).toObject();
        const QJsonObject cobro = leida.value("point_cobro").toObject();
        QCOMPARE(cobro.value("estado").toString(), QStringLiteral("aprobado"));
        QCOMPARE(cobro.value("monto").toInteger(), articulo->precioVigente);
        const QString pago = cobro.value("id").toString();

        // The same payment id cannot pay a second sale.
        NuevaVenta otra;
        otra.formaPago = QStringLiteral("tarjeta");
        otra.ventaId = QStringLiteral("5b0c1f8e-2f4e-4c55-9a51-1b7f6a1f0e01");
        otra.mpOrderId = pago;
        otra.items = {CartItem{*articulo, 1}};
        VentasApiService ventas(api);
        const QJsonObject cuerpo = VentasApiService::cuerpoCrear(otra, QStringLiteral("e2e-point"));
        QCOMPARE(estadoDe([&] { runTask(ventas.crear(cuerpo)); }), 422);

        // A declined card and a charge the cashier cancels, in the dialog.
        QWidget padre;
        PointChargeDialog rechazada(repo, 250013, kRapido, &padre);
        rechazada.open();
        QTRY_COMPARE(rechazada.controller().etapa(), PointCobroController::Etapa::eligiendoDispositivo);
        rechazada.controller().elegir(rechazada.controller().dispositivos().first().id);
        QTRY_COMPARE_WITH_TIMEOUT(rechazada.controller().etapa(), PointCobroController::Etapa::error, 20000);
        QCOMPARE(rechazada.textoEtapa(), QString::fromUtf8(PointCobroController::kPagoFallido));
        rechazada.findChild<QPushButton*>("cerrarPoint")->click();

        PointChargeDialog cancelada(repo, 180099, kRapido, &padre);
        cancelada.open();
        QTRY_COMPARE(cancelada.controller().etapa(), PointCobroController::Etapa::eligiendoDispositivo);
        cancelada.controller().elegir(cancelada.controller().dispositivos().last().id);
        QTRY_VERIFY_WITH_TIMEOUT(cancelada.controller().puedeCancelar(), 20000);
        QTRY_VERIFY(cancelada.controller().consultas() >= 2);
        cancelada.findChild<QPushButton*>("cancelarCobro")->click();
        QTRY_VERIFY_WITH_TIMEOUT(cancelada.controller().terminadoYa(), 20000);
        QCOMPARE(cancelada.resultado(), std::nullopt);

        // The charges list: each of them with its state; the sale's charge is not "Sin venta".
        const auto todos = runTask(repo.listarCobros(std::nullopt, 1, false));
        QStringList estados;
        for (const PointCobroModel& c : todos.data) {
            if (c.id == pago) QCOMPARE(c.ventaId, std::optional<QString>(venta.id));
            if (c.monto == 250013 && !c.tieneVenta()) estados << c.estado;
            if (c.monto == 180099 && !c.tieneVenta()) estados << c.estado;
        }
        QVERIFY2(estados.contains("rechazado") && estados.contains("cancelado"), qPrintable(estados.join(',')));
        for (const PointCobroModel& c : runTask(repo.listarCobros(std::nullopt, 1, true)).data) {
            QVERIFY(c.cobradoSinVenta());
            QVERIFY(c.id != pago);
        }
    }
};

static RegisterTest<TestPointE2E> registerTestPointE2E;
#include "test_point_e2e.moc"
