// The kiosk against the real demo server: the owner activates this machine
// from the check-in settings, the application starts again straight into the
// kiosk, a member in force enters, a frozen one is refused, the tablet is
// revoked over HTTP and the next DNI leaves the mode for the login screen.
// And the staff's log: a DNI typed at a kiosk appears at the next refresh,
// and letting the refused member in shows who let them in.

#include "controllers/auth_controller.h"
#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/network/api_client.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/dialogo_confirmacion.h"
#include "main.h"
#include "screens/ingresos/ingresos_screen.h"
#include "screens/ingresos/widgets/dejar_pasar_dialog.h"
#include "screens/ingresos/widgets/ingreso_item.h"
#include "services/ingresos_api_service.h"
#include "services/ingresos_repository.h"
#include "support/fake_shell.h"
#include "screens/kiosco/modo_ingreso_screen.h"
#include "screens/kiosco/widgets/resultado_kiosco.h"
#include "screens/kiosco/widgets/teclado.h"
#include "support/coro_test.h"
#include "support/demo_server_process.h"
#include "support/fake_platform.h"
#include "support/sync_de_prueba.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Inicio starts the whole MainApp on an AppScope over a FakePlatform with a test sync installed,
// and exposes the navigator's top screen and its class name so tests can follow navigation by
// class. Two Inicio objects built on the same FakePlatform act as an application restart, because
// the fake secure store outlives both. iniciarSesion signs in as the demo owner and returns the
// token, and textos collects the visible, nonempty label texts of a kiosk result. The second test
// skips MainApp and puts only the check-in log on a Navigator, with a separate repository playing
// the kiosk over HTTP.
struct Inicio {
    AppScope scope;
    std::shared_ptr<SyncDePrueba> sync;
    std::unique_ptr<MainApp> app;
    Inicio(FakePlatform& fake, const QUrl& base) : scope(*fake.platform(), base)
    {
        sync = instalarSyncDePrueba(scope);
        app = std::make_unique<MainApp>(scope);
        app->resize(1000, 700);
        app->show();
    }
    QWidget* top() const { return app->navigator()->top(); }
    // Gives an empty string while the navigator has no screen, so QTRY_COMPARE keeps waiting
    // instead of crashing.
    QString clase() const { return top() ? QString::fromLatin1(top()->metaObject()->className()) : QString(); }
};

QString iniciarSesion(ApiClient& api)
{
    const QJsonObject body{{"email", "duenio@korvale.demo"},
                           {"password", "demo1234"},
                           {"device_name", "korvale"},
                           {"producto", "gimnasio"}};
    return runTask(api.post(QStringLiteral("/login"), body)).toObject().value("token").toString();
}

QStringList textos(ResultadoKiosco* r)
{
    QStringList out;
    for (auto* l : r->findChildren<QLabel*>())
        if (!l->isHidden() && !l->text().isEmpty()) out << l->text();
    return out;
}

}  // namespace

class TestIngresosE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kioscoDePuntaAPunta()
    {
        QTemporaryDir dir;
        DemoServerProcess servidor(dir.filePath("demo.sqlite"), 0, true);
        QVERIFY(servidor.base().isValid());
        // Two sign-ins: the application's ends with the activation.
        ApiClient duenio(servidor.base());
        const QString token = iniciarSesion(duenio);
        QVERIFY(!token.isEmpty());
        duenio.setToken(iniciarSesion(duenio));

        FakePlatform fake;
        // With an auth token already stored, the application opens on HomeScreen with no login
        // screen.
        fake.store.values.insert(claves::kAuthToken, token);
        {
            Inicio primero(fake, servidor.base());
            QTRY_COMPARE(primero.clase(), QStringLiteral("HomeScreen"));
            primero.app->navigator()->push(primero.scope.get<SesionShell>().pantallaDeSeccion(AppSection::ingresos));
            primero.top()->findChild<QToolButton*>("configurarIngresos")->click();
            QTRY_COMPARE(primero.clase(), QStringLiteral("ConfiguracionIngresoScreen"));
            primero.top()->findChild<QPushButton*>("activarModoIngreso")->click();
            DialogoConfirmacion* d = nullptr;
            // The assignment inside QTRY_VERIFY keeps polling until the confirmation dialog
            // exists.
            QTRY_VERIFY((d = primero.top()->findChild<DialogoConfirmacion*>()));
            d->botonConfirmar()->click();
            QTRY_COMPARE(primero.clase(), QStringLiteral("ModoIngresoScreen"));
            // Activation replaces the stack with the kiosk alone, swaps the auth token for a
            // tablet token and signs the user out.
            QCOMPARE(primero.app->navigator()->depth(), 1);
            QTRY_VERIFY(!fake.store.values.contains(claves::kAuthToken));
            QVERIFY(fake.store.values.contains(claves::kTabletToken));
            QVERIFY(!primero.scope.get<AuthController>().usuario());
        }

        // The restart finds only a tablet token and goes straight into the kiosk.
        Inicio kiosco(fake, servidor.base());
        QTRY_COMPARE(kiosco.clase(), QStringLiteral("ModoIngresoScreen"));
        auto* pantalla = qobject_cast<ModoIngresoScreen*>(kiosco.top());
        QTRY_COMPARE(pantalla->findChild<QLabel*>("marcaNombre")->text(), QStringLiteral("Gimnasio Atlas"));
        // Each character is typed as its digit value, and then the entry is submitted.
        const auto dni = [&](const QString& numero) {
            for (const QChar c : numero) pantalla->teclado()->tipear(c.digitValue());
            pantalla->teclado()->ingresar();
        };
        // Tomás Sánchez: a membership in force, no warning.
        dni(QStringLiteral("44012345"));
        QTRY_VERIFY(pantalla->mostrandoResultado());
        QCOMPARE(int(pantalla->resultadoVista()->resultado().tipo), int(ResultadoIngreso::Tipo::Aprobado));
        QVERIFY(textos(pantalla->resultadoVista()).contains(QStringLiteral("Hola, Tomás Sánchez")));
        // The result view is closed before the next DNI is typed.
        pantalla->resultadoVista()->cerrarPedido();
        // Joaquín Torres: frozen.
        dni(QStringLiteral("37789012"));
        QTRY_VERIFY(pantalla->mostrandoResultado());
        QCOMPARE(int(pantalla->resultadoVista()->resultado().tipo), int(ResultadoIngreso::Tipo::Rechazado));
        QCOMPARE(pantalla->resultadoVista()->resultado().lineas,
                 (QStringList{"Tu servicio está congelado.", "Pasá por recepción."}));
        pantalla->resultadoVista()->cerrarPedido();

        // Revoked from another workstation: the next DNI leaves the mode.
        const QJsonArray tablets = runTask(duenio.get(QStringLiteral("/gimnasio/tablets"))).toArray();
        for (const QJsonValue& t : tablets)
            runTask(duenio.del(QStringLiteral("/gimnasio/tablets/") + t.toObject().value("id").toString()));
        dni(QStringLiteral("44012345"));
        // The next check with a revoked tablet leaves the kiosk for the login screen and clears
        // both tokens.
        QTRY_COMPARE(kiosco.clase(), QStringLiteral("LoginScreen"));
        QVERIFY(!fake.store.values.contains(claves::kTabletToken));
        QVERIFY(!fake.store.values.contains(claves::kAuthToken));
    }

    void elLogSigueAlKioscoYDejarPasar()
    {
        QTemporaryDir dir;
        DemoServerProcess servidor(dir.filePath("demo.sqlite"), 0, true);
        QVERIFY(servidor.base().isValid());
        ApiClient duenio(servidor.base());
        duenio.setToken(iniciarSesion(duenio));
        // A kiosk of its own: a tablet activated over HTTP and the kiosk's calls.
        const QString tablet
            = runTask(duenio.post(QStringLiteral("/gimnasio/tablets"), QJsonObject{{"nombre", "Recepción"}}))
                  .toObject()
                  .value("token")
                  .toString();
        QVERIFY(!tablet.isEmpty());
        IngresosApiService kioscoApi(duenio);
        // The kiosk repository reuses the owner's client; the tablet is passed to each call
        // explicitly.
        IngresosRepository kiosco(kioscoApi);

        FakePlatform fake;
        AppScope scope(*fake.platform(), servidor.base());
        auto sync = instalarSyncDePrueba(scope);
        auto shell = std::make_unique<FakeShell>();
        UserModel u = usuarioCon(true, {});
        // This name is the one expected later in the log line of the manual pass.
        u.name = QStringLiteral("Martín Gómez");
        shell->user = u;
        scope.set<SesionShell>(std::move(shell));
        // The application's own ApiClient gets a separate owner session.
        scope.get<ApiClient>().setToken(iniciarSesion(duenio));
        Navigator nav;
        nav.resize(1100, 800);
        nav.show();
        auto* log = new IngresosScreen(scope);
        // A 100 ms refresh lets the kiosk's check-in appear without any action in the log.
        log->setIntervaloRecarga(std::chrono::milliseconds(100));
        nav.push(log);
        QTRY_VERIFY(!log->lista()->filas().isEmpty());
        // Builds the first row's title, then " | ", then the part of its subtitle after the first
        // " · "; it gives an empty string while the list is empty.
        const auto primera = [&] {
            const QList<IngresoItem*> filas = log->lista()->filas();
            return filas.isEmpty() ? QString()
                                   : filas[0]->findChild<QLabel*>("titulo")->text() + " | "
                    + filas[0]->findChild<QLabel*>("subtitulo")->text().section(" · ", 1);
        };

        // Joaquín Torres types his DNI: frozen, refused; the log shows it on its own.
        QVERIFY(!runTask(kiosco.verificar(tablet, QStringLiteral("37789012"))).aprobado);
        // Waits up to 10 s for the log's refresh to show the refused check-in.
        QTRY_COMPARE_WITH_TIMEOUT(primera(), QStringLiteral("Joaquín Torres | Servicio congelado"), 10000);
        QPushButton* dejar = log->lista()->filas()[0]->botonDejarPasar();
        QVERIFY(dejar);
        dejar->click();
        DejarPasarDialog* d = nullptr;
        QTRY_VERIFY((d = log->findChild<DejarPasarDialog*>()));
        d->campoMotivo()->setText(QStringLiteral("Descongela mañana"));
        // Letting the member in with a reason must replace the first row's subtitle with who let
        // them in and why.
        d->botonDejarPasar()->click();
        QTRY_COMPARE_WITH_TIMEOUT(
            primera(), QStringLiteral("Joaquín Torres | Lo dejó pasar Martín Gómez: Descongela mañana"), 10000);
        // The summary then counts the pass as a manual one.
        QVERIFY(log->resumen()->text().contains(QStringLiteral("a mano")));
    }
};

static RegisterTest<TestIngresosE2E> registro;

#include "test_ingresos_e2e.moc"
