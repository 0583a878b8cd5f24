// Run: QT_QPA_PLATFORM=offscreen build/<dir>/bench/emparejamiento/bench_emparejamiento [codes]
//
// Times a phone scan reaching the point of sale: korvale-devserver on
// 127.0.0.1 (HTTP and realtime endpoint), the point of sale shown with
// "Emparejar celular" open and subscribed. For each code (the demo's articles
// with barcodes, in turn; 200 by default) the cart is emptied, the clock
// starts, the code is posted to the phone stand-in (/celular/escanear, not
// awaited), and the clock stops once the cart has the line and the cart view
// has been repainted: relay, realtime frame, lookup (GET
// /articulos/buscar-codigo), cart and paint.
// Prints the median, the 95th percentile and the maximum in milliseconds.

#include "core/network/api_client.h"
#include "core/realtime/reverb_client.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/codigo_qr.h"
#include "models/articulo_model.h"
#include "providers/cart_provider.h"
#include "screens/ventas/pos_screen.h"
#include "screens/ventas/widgets/cart_list.h"
#include "screens/ventas/widgets/emparejar_celular_dialog.h"
#include "support/coro_test.h"
#include "support/demo_server_process.h"
#include "support/fake_shell.h"
#include "support/sync_de_prueba.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

[[noreturn]] void fallar(const char* que)
{
    std::fprintf(stderr, "%s\n", que);
    std::exit(1);
}

// Sends without waiting for the reply: the clock is about the scan, not the answer.
QCoro::Task<> enviar(ApiClient& celular, QString pairingToken, QString codigo)
{
    const QJsonObject cuerpo{{"pairing_token", pairingToken}, {"codigo", codigo}};
    co_await celular.post(QStringLiteral("/celular/escanear"), cuerpo);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int n = 200;
    for (const QString& a : app.arguments().mid(1))
        if (a.toInt() > 0) n = a.toInt();

    QTemporaryDir dir;
    DemoServerProcess servidor(dir.filePath("demo.sqlite"), 0, true);
    if (!servidor.base().isValid() || servidor.puertoWs() == 0) fallar("no arrancó el servidor de demostración");

    FakePlatform fake;
    AppScope scope(*fake.platform(), servidor.base());
    auto shell = std::make_unique<FakeShell>();
    shell->user = usuarioCon(true, {});
    scope.set<SesionShell>(std::move(shell));
    instalarSyncDePrueba(scope);
    ApiClient& api = scope.get<ApiClient>();
    const QJsonObject login{{"email", "duenio@korvale.demo"}, {"password", "demo1234"}};
    const QString token = runTask(api.post("/login", login)).toObject().value("token").toString();
    api.setToken(token);
    fake.store.values.insert(claves::kAuthToken, token);
    scope.set<ReverbClient>(std::make_unique<ReverbClient>(
        api, RealtimeConfig::desdeBaseUrl(servidor.base()).conPuertoDePrueba(servidor.puertoWs())));
    QSignalSpy suscripto(&scope.get<ReverbClient>(), &ReverbClient::suscripcionConfirmada);

    QStringList codigos;
    for (const QJsonValue& v : runTask(api.get("/articulos")).toObject().value("data").toArray()) {
        const ArticuloModel a = ArticuloModel::fromJson(v.toObject());
        if (a.codigoBarras && !a.codigoBarras->isEmpty()) codigos << *a.codigoBarras;
    }
    if (codigos.isEmpty()) fallar("no hay artículos con código de barras");

    PosScreen pos(scope);
    pos.resize(1280, 800);
    pos.show();
    if (!QTest::qWaitForWindowExposed(&pos)) fallar("la ventana no se mostró");
    pos.accionEmparejar()->click();
    auto* dialogo = pos.findChild<EmparejarCelularDialog*>();
    if (!dialogo || !QTest::qWaitFor([&] { return dialogo->vista() == QStringLiteral("qr"); }, 10000))
        fallar("el diálogo no mostró el código QR");
    const QString pairingToken = dialogo->findChild<CodigoQr*>("codigoQr")->texto().section(QLatin1Char(':'), 1);
    if (!suscripto.wait(10000)) fallar("el canal no quedó suscripto");

    ApiClient celular(servidor.base());
    CartNotifier& cart = cartProvider(scope);
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        cart.vaciar();
        QCoreApplication::processEvents();
        const QString codigo = codigos[i % codigos.size()];
        QEventLoop loop;
        auto c = QObject::connect(&cart, &ProviderBase::changed, &loop, [&] {
            if (!cart.value().isEmpty()) loop.quit();
        });
        QElapsedTimer t;
        t.start();
        enviar(celular, pairingToken, codigo);
        if (cart.value().isEmpty()) loop.exec();
        pos.carrito()->repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        QObject::disconnect(c);
        if (cart.value().first().articulo.codigoBarras != codigo) fallar("llegó otro artículo");
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%d lecturas  mediana %7.2f ms  p95 %7.2f ms  máx %7.2f ms\n", n, ms[ms.size() / 2],
                ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 95 / 100))], ms.back());
    dialogo->accept();
    return 0;
}
