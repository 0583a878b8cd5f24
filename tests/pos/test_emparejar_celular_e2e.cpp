// Pairing against the real demo server: "Emparejar celular" in the point of
// sale shows a QR code; codes sent through the phone stand-in with the QR's
// token land in the cart (one line, quantity 2) and the log; the server is
// restarted while the dialog is open and a later code still arrives; a second
// opening reuses the session without a QR.

#include "core/network/api_client.h"
#include "core/realtime/reverb_client.h"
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
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Binds a listening socket to port 0 on localhost so the system picks an unused port, returns that
// port and frees it when s is destroyed; a failed listen returns 0. The port is free when returned
// but not held, so the demo server must bind it afterwards.
quint16 puertoLibre()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
    return s.serverPort();
}

// Collects the texts of the dialog's "logEscaneos" list from row 0 down; the expectations below
// show the newest scan in row 0, e.g. the unknown code, sent last, comes first.
QStringList lineas(EmparejarCelularDialog& d)
{
    auto* log = d.findChild<QListWidget*>("logEscaneos");
    QStringList l;
    for (int i = 0; i < log->count(); ++i) l << log->item(i)->text();
    return l;
}

}  // namespace

class TestEmparejarCelularE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void codigosDelCelularLleganAlCarrito()
    {
        QTemporaryDir dir;
        const QString datos = dir.filePath("demo.sqlite");
        // The HTTP and websocket ports are kept in variables because the restart further down must
        // reuse both, so the client can reconnect to the same addresses.
        const quint16 puerto = puertoLibre();
        const QStringList puertoWs{"--ws-port", QString::number(puertoLibre())};
        // The server is started with true here and with false on the restart, both times on the
        // same data file, so the seeded articles and the pairing are still there after the
        // restart.
        auto servidor = std::make_unique<DemoServerProcess>(datos, puerto, true, puertoWs);
        QVERIFY2(servidor->base().isValid() && servidor->puertoWs() != 0, "the demo server did not start");

        // The owner signed in, as the splash leaves it: token stored and set on the client.
        FakePlatform fake;
        AppScope scope(*fake.platform(), servidor->base());
        auto shell = std::make_unique<FakeShell>();
        shell->user = usuarioCon(true, {});
        scope.set<SesionShell>(std::move(shell));
        instalarSyncDePrueba(scope);
        ApiClient& api = scope.get<ApiClient>();
        const QJsonObject login{{"email", "duenio@korvale.demo"}, {"password", "demo1234"}};
        // Signs in against the real server; the token is set on this client and also stored under
        // claves::kAuthToken, which is the state the splash leaves.
        const QString token = runTask(api.post("/login", login)).toObject().value("token").toString();
        QVERIFY(!token.isEmpty());
        api.setToken(token);
        fake.store.values.insert(claves::kAuthToken, token);
        // Short reconnect delays (50 ms first, 200 ms at most) let the client find the restarted
        // server well inside the 20 s waits below.
        RealtimeTimeouts rapidos;
        rapidos.reintentoInicial = std::chrono::milliseconds(50);
        rapidos.reintentoMaximo = std::chrono::milliseconds(200);
        scope.set<ReverbClient>(std::make_unique<ReverbClient>(
            api, RealtimeConfig::desdeBaseUrl(servidor->base()).conPuertoDePrueba(servidor->puertoWs()), rapidos));
        ReverbClient& realtime = scope.get<ReverbClient>();
        // Counts subscription confirmations: 1 after the first pairing, 2 after reconnecting to
        // the restarted server, 3 after the dialog is opened again.
        QSignalSpy suscripciones(&realtime, &ReverbClient::suscripcionConfirmada);

        // Two seeded articles with barcodes.
        QList<ArticuloModel> articulos;
        // Keeps the first two articles, in the server's order, whose barcode is present and not
        // empty.
        for (const QJsonValue& v : runTask(api.get("/articulos")).toObject().value("data").toArray()) {
            const ArticuloModel a = ArticuloModel::fromJson(v.toObject());
            if (a.codigoBarras && !a.codigoBarras->isEmpty() && articulos.size() < 2) articulos << a;
        }
        QCOMPARE(articulos.size(), 2);

        PosScreen pos(scope);
        pos.resize(1280, 800);
        pos.show();
        pos.accionEmparejar()->click();
        QPointer<EmparejarCelularDialog> d = pos.findChild<EmparejarCelularDialog*>();
        QVERIFY(d);
        QTRY_COMPARE_WITH_TIMEOUT(d->vista(), QStringLiteral("qr"), 10000);
        const QString qr = d->findChild<CodigoQr*>("codigoQr")->texto();
        QVERIFY(qr.startsWith("dorvik-pos:"));
        // The pairing token is whatever the QR text holds after the prefix.
        const QString pairingToken = qr.mid(QStringLiteral("dorvik-pos:").size());
        // Scanning starts only after the subscription is confirmed, because every scan below must
        // be answered with entregado = 1.
        QTRY_COMPARE_WITH_TIMEOUT(suscripciones.size(), 1, 20000);

        // The phone: the stand-in takes the QR's token, no sign-in.
        ApiClient celular(servidor->base());
        const auto escanear = [&](const QString& codigo) {
            const QJsonObject r
                = runTask(celular.post("/celular/escanear",
                                       QJsonObject{{"pairing_token", pairingToken}, {"codigo", codigo}}))
                      .toObject();
            QCOMPARE(r.value("entregado").toInt(), 1);
        };
        // The same code twice and then one that matches no article: the cart must end with one
        // line of quantity 2, and the log with three entries, newest first.
        escanear(*articulos[0].codigoBarras);
        escanear(*articulos[0].codigoBarras);
        escanear("0000000000000");
        QTRY_COMPARE_WITH_TIMEOUT(lineas(*d).size(), 3, 10000);
        QCOMPARE(lineas(*d),
                 QStringList({"✗ 0000000000000 — no encontrado, cargalo primero", "✓ " + articulos[0].descripcion,
                              "✓ " + articulos[0].descripcion}));
        QCOMPARE(pos.carrito()->items().size(), 1);
        QCOMPARE(pos.carrito()->items()[0].articulo.id, articulos[0].id);
        QCOMPARE(pos.carrito()->items()[0].cantidad, 2);
        // The sound plays only for the two codes that were found, not for the unknown one.
        QCOMPARE(fake.sound.played.size(), 2);

        // The server restarts on the same ports; the client reconnects by itself.
        servidor.reset();
        servidor = std::make_unique<DemoServerProcess>(datos, puerto, false, puertoWs);
        QVERIFY2(servidor->base().isValid(), "the demo server did not restart");
        // The second confirmation is the client resubscribing by itself, with the dialog still
        // open and no action from the test.
        QTRY_COMPARE_WITH_TIMEOUT(suscripciones.size(), 2, 20000);
        escanear(*articulos[1].codigoBarras);
        // A different article adds a second cart line instead of changing the first.
        QTRY_COMPARE_WITH_TIMEOUT(pos.carrito()->items().size(), 2, 10000);
        QCOMPARE(pos.carrito()->items()[1].articulo.id, articulos[1].id);
        QCOMPARE(lineas(*d).first(), "✓ " + articulos[1].descripcion);

        // Closing ends the connection; the next opening is paired without a QR.
        d->findChild<QPushButton*>("listo")->click();
        // The connection is checked right after the click, with no waiting; the dialog itself goes
        // away later, which the QPointer shows by becoming null.
        QVERIFY(!realtime.activo());
        QTRY_VERIFY(!d);
        pos.accionEmparejar()->click();
        d = pos.findChild<EmparejarCelularDialog*>();
        QVERIFY(d);
        // The second opening goes straight to the "emparejado" view, with no QR to scan.
        QTRY_COMPARE_WITH_TIMEOUT(d->vista(), QStringLiteral("emparejado"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(suscripciones.size(), 3, 20000);
        escanear(*articulos[1].codigoBarras);
        QTRY_COMPARE_WITH_TIMEOUT(pos.carrito()->items()[1].cantidad, 2, 10000);
        d->findChild<QPushButton*>("listo")->click();
    }
};

static RegisterTest<TestEmparejarCelularE2E> registro;

#include "test_emparejar_celular_e2e.moc"
