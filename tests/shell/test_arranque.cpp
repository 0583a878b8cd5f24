// Start-up routing: kiosk or staff, the restore of the stored sign-in and the
// screen each start lands on.

#include "controllers/auth_controller.h"
#include "core/navigation/navigator.h"
#include "core/network/api_client.h"
#include "core/offline/sync_controller.h"
#include "core/network/estado_servidor.h"
#include "core/offline/app_database.h"
#include "core/offline/negocios_locales.h"
#include "core/offline/operaciones_pendientes.h"
#include "core/state/app_scope.h"
#include "core/storage/perfil_local.h"
#include "core/widgets/contrato_gate.h"
#include "core/widgets/snack_bar.h"
#include "main.h"
#include "screens/home/home_screen.h"
#include "screens/kiosco/modo_ingreso_screen.h"
#include "screens/login/login_screen.h"
#include "screens/splash/splash_screen.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"
#include "support/sync_de_prueba.h"

#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

namespace {

// The requests of a start but the published version's, which every start asks
// for without credentials.
QList<RecordedRequest> sinVersion(const QList<RecordedRequest>& todas)
{
    // Keeps every request except those to /app-version, so a test can assert that a start made no
    // other call.
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : todas)
        if (r.apiPath() != QLatin1String("/app-version")) out.append(r);
    return out;
}

// An owner: a user with the admin_comercio role; passing a contract version adds
// contrato_pendiente.
QJsonObject dueno(std::optional<QString> contrato = std::nullopt)
{
    QJsonObject u{{"id", "u1"},
                  {"name", "Dueño Demo"},
                  {"email", "d@x.com"},
                  {"roles", QJsonArray{QJsonObject{{"slug", "admin_comercio"}, {"name", "Dueño"}}}}};
    if (contrato) u.insert("contrato_pendiente", *contrato);
    return u;
}

// An employee: no roles, with the same optional pending contract.
QJsonObject empleada(std::optional<QString> contrato = std::nullopt)
{
    QJsonObject u{{"id", "u2"}, {"name", "Empleada"}, {"email", "e@x.com"}};
    if (contrato) u.insert("contrato_pendiente", *contrato);
    return u;
}

// One start of the application over a given store and server address.
struct Start {
    // Declared first so it is destroyed last, after the app that was built on it.
    AppScope scope;
    std::shared_ptr<SyncDePrueba> sync;
    std::unique_ptr<MainApp> app;
    Start(FakePlatform& fake, const QUrl& base, int retryMs = 20) : scope(*fake.platform(), base)
    {
        // Installed before MainApp is built, so corridas counts every sync run the start begins.
        sync = instalarSyncDePrueba(scope);
        // Keeps the store retry short in tests; retrySucceedsAfterAPassingFailure lengthens it to
        // gain time before the retry.
        scope.get<AuthController>().setRetryDelayMs(retryMs);
        app = std::make_unique<MainApp>(scope);
        app->resize(1000, 700);
        app->show();
    }
    QString top() const
    {
        // Empty when the navigator has no top widget, which arrived treats as having arrived.
        QWidget* t = app->navigator()->top();
        return t ? QString::fromLatin1(t->metaObject()->className()) : QString();
    }
    // True once the start has moved past its initial widgets to a real screen.
    bool arrived() const { return top() != QLatin1String("Arranque") && top() != QLatin1String("SplashScreen"); }
};

// The profile an earlier run saved with this token.
void guardarPerfil(FakePlatform& fake, const QString& token)
{
    // A throwaway scope on an address where nothing listens shares the fake platform's store and
    // writes the profile keyed by the token, as an earlier run would.
    AppScope previa(*fake.platform(), QUrl(QStringLiteral("http://127.0.0.1:1/gestion/api")));
    runTask(previa.get<PerfilLocal>().guardar(dueno(), token));
}

}  // namespace

class TestArranque : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A tablet token always routes to ModoIngresoScreen; without one: no token goes to login with
    // no /me, 200 goes home, 401 drops token and profile, other failures keep the token and go to
    // login, and no network goes home marked offline only when the saved profile matches the
    // token.
    void decisionTable_data()
    {
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<bool>("token");
        QTest::addColumn<QString>("perfil");  // token the kept profile was saved with; empty: none
        // Any non-zero value makes the server answer /me with that status; 0 points the start at
        // the unreachable address instead.
        QTest::addColumn<int>("me");  // HTTP status of "/me", 0 = no network
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("tokenKept");
        QTest::addColumn<bool>("sinConexion");  // the last known profile, not checked (marked on the home screen)
        QTest::newRow("kiosk") << true << true << "" << 200 << "ModoIngresoScreen" << true << false;
        QTest::newRow("kiosk without sign-in") << true << false << "" << 200 << "ModoIngresoScreen" << false << false;
        QTest::newRow("kiosk, no network, known profile")
            << true << true << "tok-1" << 0 << "ModoIngresoScreen" << true << true;
        QTest::newRow("no stored sign-in") << false << false << "" << 200 << "LoginScreen" << false << false;
        QTest::newRow("user") << false << true << "" << 200 << "HomeScreen" << true << false;
        QTest::newRow("401") << false << true << "" << 401 << "LoginScreen" << false << false;
        QTest::newRow("401, known profile") << false << true << "tok-1" << 401 << "LoginScreen" << false << false;
        QTest::newRow("other HTTP failure") << false << true << "" << 500 << "LoginScreen" << true << false;
        QTest::newRow("other HTTP failure, known profile")
            << false << true << "tok-1" << 500 << "LoginScreen" << true << false;
        QTest::newRow("no network") << false << true << "" << 0 << "LoginScreen" << true << false;
        QTest::newRow("no network, known profile") << false << true << "tok-1" << 0 << "HomeScreen" << true << true;
        // A profile saved under another token does not allow the offline start.
        QTest::newRow("no network, profile of another token")
            << false << true << "tok-viejo" << 0 << "LoginScreen" << true << false;
    }
    void decisionTable()
    {
        QFETCH(bool, tablet);
        QFETCH(bool, token);
        QFETCH(QString, perfil);
        QFETCH(int, me);
        QFETCH(QString, screen);
        QFETCH(bool, tokenKept);
        QFETCH(bool, sinConexion);
        ScriptedServer server;
        if (me == 200) server.always("GET", "/me", ScriptedReply::json(200, dueno()));
        else if (me) server.always("GET", "/me", ScriptedReply::json(me, QJsonObject{{"message", "x"}}));
        FakePlatform fake;
        if (tablet) fake.store.values.insert("tablet_token", "tab-1");
        if (token) fake.store.values.insert("auth_token", "tok-1");
        if (!perfil.isEmpty()) guardarPerfil(fake, perfil);
        // No network: nothing listens on port 1.
        const QUrl base = me ? server.baseUrl() : QUrl("http://127.0.0.1:1/gestion/api");

        Start start(fake, base);
        QTRY_VERIFY(start.arrived());
        QCOMPARE(start.top(), screen);
        // The restore runs in kiosk mode too, and settles.
        auto& auth = start.scope.get<AuthController>();
        // The store is checked only after the restore settles, since forgetting the token happens
        // inside it.
        QTRY_VERIFY(!auth.estado().isLoading());
        QCOMPARE(fake.store.values.contains("auth_token"), tokenKept);
        QCOMPARE(auth.sinConexion(), sinConexion);
        if (screen == QLatin1String("HomeScreen")) {
            auto* marca = start.app->findChild<QLabel*>("marcaSinConexion");
            QVERIFY(marca);
            QCOMPARE(marca->isVisibleTo(start.app.get()), sinConexion);
            QCOMPARE(start.app->findChild<QLabel*>("nombreUsuario")->text(), QStringLiteral("Dueño Demo"));
        }
        // A 401 also forgets the profile; other answers keep it.
        if (!perfil.isEmpty())
            QCOMPARE(runTask(start.scope.get<PerfilLocal>().leer(perfil)).has_value(), !(me == 401 && !tablet));
        // With a token and a reachable server, /me is called exactly once, carrying the stored
        // token.
        if (token && me) {
            const auto req = server.requestsTo("/me");
            QCOMPARE(req.size(), 1);
            QCOMPARE(req[0].header("Authorization"), QByteArray("Bearer tok-1"));
        }
        if (!token) QVERIFY(server.requestsTo("/me").isEmpty());
        // Depth 1: each start replaces its initial screen rather than stacking on it.
        QCOMPARE(start.app->navigator()->depth(), 1);
        // A restored sign-in starts synchronisation from the home screen.
        if (screen == QLatin1String("HomeScreen")) QTRY_COMPARE(start.sync->corridas, 1);
        else QCOMPARE(start.sync->corridas, 0);
    }

    // After an offline start: 200 refreshes the user and clears the mark, 401 signs out to login,
    // and 500 or still no reply keep the home screen marked offline.
    void theOfflineStartIsCheckedWhenTheServerAnswers_data()
    {
        QTest::addColumn<int>("me");  // the answer to "/me" once the server is back; 0 = still none
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("sinConexion");
        QTest::newRow("still valid") << 200 << "HomeScreen" << false;
        QTest::newRow("expired") << 401 << "LoginScreen" << false;
        QTest::newRow("server fault") << 500 << "HomeScreen" << true;
        QTest::newRow("no reply yet") << 0 << "HomeScreen" << true;
    }
    void theOfflineStartIsCheckedWhenTheServerAnswers()
    {
        QFETCH(int, me);
        QFETCH(QString, screen);
        QFETCH(bool, sinConexion);
        ScriptedServer server;
        // /me connections are dropped, so the start goes home on the saved profile only.
        server.always("GET", "/me", ScriptedReply::drop());
        FakePlatform fake;
        fake.store.values.insert("auth_token", "tok-1");
        guardarPerfil(fake, "tok-1");

        Start start(fake, server.baseUrl());
        auto& auth = start.scope.get<AuthController>();
        QTRY_COMPARE(start.top(), QStringLiteral("HomeScreen"));
        QVERIFY(auth.sinConexion());
        // A sale was made meanwhile.
        AppDatabase& db = start.scope.get<AppDatabase>();
        // Queued before the server returns, to prove that no answer clears pending operations.
        runTask(encolarOperacion(db, "v-1", QDateTime::currentDateTime(), QJsonObject{{"id", "v-1"}},
                                 tipos_operacion::kCrearVenta));
        // Counts session-ready signals; one is expected when a 200 refreshes the sign-in.
        QSignalSpy listas(&start.scope.get<NegociosLocales>(), &NegociosLocales::sesionLista);
        // The client's own check of the server may have started a verification
        // already (its "/me" still gets no reply): let it end first, so the one
        // started below is the one that meets the answer.
        QTRY_VERIFY(!auth.verificando());

        // Back: roles and permissions may have changed meanwhile.
        if (me == 200) server.always("GET", "/me", ScriptedReply::json(200, empleada()));
        else if (me) server.always("GET", "/me", ScriptedReply::json(me, QJsonObject{{"message", "x"}}));
        const qsizetype antes = server.requestsTo("/me").size();
        // The server's return signal starts the verification at once: verificando is already true
        // on the next line.
        Q_EMIT start.scope.get<ApiClient>().estadoServidor().volvio();
        QVERIFY(auth.verificando());
        QTRY_VERIFY(!auth.verificando());
        // The verification sent at least one new /me.
        QVERIFY(server.requestsTo("/me").size() > antes);
        QTRY_COMPARE(start.top(), screen);
        QTRY_COMPARE(auth.sinConexion(), sinConexion);
        QVERIFY(!auth.estado().isLoading());
        QCOMPARE(auth.usuario().has_value(), me != 401);
        if (me == 200) {
            QCOMPARE(auth.usuario()->name, QStringLiteral("Empleada"));
            QCOMPARE(listas.size(), 1);  // a sync run for the refreshed sign-in
            // The saved profile is rewritten with the refreshed user.
            QCOMPARE(runTask(start.scope.get<PerfilLocal>().leer("tok-1"))->value("name").toString(),
                     QStringLiteral("Empleada"));
        }
        QCOMPARE(fake.store.values.contains("auth_token"), me != 401);
        if (me == 401) {
            // A 401 forgets the profile as well as the token and tells the user the session
            // expired.
            QVERIFY(!runTask(start.scope.get<PerfilLocal>().leer("tok-1")));
            QTRY_VERIFY(snack_bar::actual(start.app.get()));
            QCOMPARE(snack_bar::actual(start.app.get())->text(), AuthController::kSesionVencida);
        }
        // The queued sale stays queued whatever the answer.
        QCOMPARE(runTask(db.batch([](DbTx& tx) {
                     return tx.entero(QStringLiteral("SELECT COUNT(*) FROM operaciones_pendientes"));
                 })),
                 1);
    }

    // Runs a real sync and destroys the scope while it is suspended.
    void closingDuringASyncRunIsSafe()
    {
        // The real run: local database in the platform's documents folder, scripted server.
        ScriptedServer server;
        FakePlatform fake;
        auto scope = std::make_unique<AppScope>(*fake.platform(), server.baseUrl());
        scope->get<ApiClient>().setToken(QStringLiteral("tok"));
        SyncController& controller = scope->get<SyncController>();
        {
            // The task handle is dropped at the end of this block while the run stays suspended on
            // its awaits.
            auto run = controller.sincronizar();
            QVERIFY(controller.enCurso());  // waiting on the local database or the server
        }
        // Closing the application: the scope goes while the run is suspended.
        scope.reset();
        // What was still in flight completes; nothing resumes on the destroyed objects.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // A 401 on the first start removes the stored token, so the second start finds none and makes
    // no request but the version check.
    void after401TheNextStartCallsNoServer()
    {
        ScriptedServer server;
        server.always("GET", "/me", ScriptedReply::json(401, QJsonObject{{"message", "Unauthenticated."}}));
        FakePlatform fake;
        fake.store.values.insert("auth_token", "old");
        {
            Start first(fake, server.baseUrl());
            QTRY_COMPARE(first.top(), QStringLiteral("LoginScreen"));
            QVERIFY(!first.scope.get<ApiClient>().hasToken());
        }
        // Only the second start's requests are left to inspect.
        server.clearRequests();
        Start second(fake, server.baseUrl());
        QTRY_COMPARE(second.top(), QStringLiteral("LoginScreen"));
        QVERIFY(sinVersion(server.requests()).isEmpty());
    }

    void storeFailureIsRetriedOnceThenLogin()
    {
        ScriptedServer server;
        FakePlatform fake;
        // Every store read fails, so the restore ends in an error state and the login screen.
        fake.store.failWith = "locked";
        Start start(fake, server.baseUrl());
        QTRY_COMPARE(start.top(), QStringLiteral("LoginScreen"));
        auto& auth = start.scope.get<AuthController>();
        QTRY_VERIFY(auth.estado().hasError());
        // The tablet token read, the restore and its one retry: no third attempt.
        QCOMPARE(fake.store.reads, 3);
    }

    void retrySucceedsAfterAPassingFailure()
    {
        ScriptedServer server;
        server.always("GET", "/me", ScriptedReply::json(200, dueno()));
        FakePlatform fake;
        // Reads fail until the test clears failWith; the 200 ms retry delay leaves room to do so
        // before the retry runs.
        fake.store.failWith = "locked";
        fake.store.values.insert("auth_token", "tok");
        Start start(fake, server.baseUrl(), 200);
        auto& auth = start.scope.get<AuthController>();
        // The first restore already failed; the store is unlocked before the retry.
        QCOMPARE(fake.store.reads, 1);
        fake.store.failWith.clear();
        QTRY_COMPARE(start.top(), QStringLiteral("HomeScreen"));
        QTRY_VERIFY(!auth.estado().isLoading());
        QVERIFY(auth.usuario().has_value());
    }

    // The tablet token is rejected and the start goes to login; both tokens are removed, so the
    // next start calls nothing but the version check.
    void leavingTheKioskStartsAtTheLoginNextTime()
    {
        ScriptedServer server;
        // The tablet was revoked; a user token survived its activation.
        server.always("GET", "/gimnasio/tablet/marca", ScriptedReply::json(401, QJsonObject{{"message", "x"}}));
        server.always("GET", "/me", ScriptedReply::json(200, dueno()));
        FakePlatform fake;
        fake.store.values.insert("tablet_token", "tab");
        fake.store.values.insert("auth_token", "tok");
        {
            Start first(fake, server.baseUrl());
            QTRY_COMPARE(first.top(), QStringLiteral("LoginScreen"));
            QVERIFY(!first.scope.get<AuthController>().usuario());
            QVERIFY(!first.scope.get<ApiClient>().hasToken());
        }
        QVERIFY(!fake.store.values.contains("tablet_token"));
        QVERIFY(!fake.store.values.contains("auth_token"));
        server.clearRequests();
        Start second(fake, server.baseUrl());
        QTRY_COMPARE(second.top(), QStringLiteral("LoginScreen"));
        QVERIFY(sinVersion(server.requests()).isEmpty());
    }

    void kioskIsCoveredByAPendingContract()
    {
        ScriptedServer server;
        // The owner's record carries a pending contract version, which must cover the kiosk screen
        // as well.
        server.always("GET", "/me", ScriptedReply::json(200, dueno("2.0")));
        FakePlatform fake;
        fake.store.values.insert("tablet_token", "tab");
        fake.store.values.insert("auth_token", "tok");
        Start start(fake, server.baseUrl());
        QTRY_COMPARE(start.top(), QStringLiteral("ModoIngresoScreen"));
        QTRY_VERIFY(start.app->contratoGate()->bloqueando());
        // The navigator is disabled beneath the overlay.
        QVERIFY(!start.app->navigator()->isEnabled());
    }

    void contractOverlayOnlyForTheOwner_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::newRow("owner") << true;
        QTest::newRow("employee") << false;
    }
    void contractOverlayOnlyForTheOwner()
    {
        QFETCH(bool, owner);
        ScriptedServer server;
        // The first /me carries a pending contract; the second, fetched by refrescarUsuario, does
        // not.
        server.enqueue("GET", "/me", ScriptedReply::json(200, owner ? dueno("1.0") : empleada("1.0")));
        server.enqueue("GET", "/me", ScriptedReply::json(200, owner ? dueno() : empleada()));
        FakePlatform fake;
        fake.store.values.insert("auth_token", "tok");
        Start start(fake, server.baseUrl());
        QTRY_COMPARE(start.top(), QStringLiteral("HomeScreen"));
        ContratoGate* gate = start.app->contratoGate();
        QTRY_COMPARE(gate->bloqueando(), owner);
        // Beneath the overlay the home screen takes no input.
        QCOMPARE(start.app->navigator()->isEnabled(), !owner);
        // The overlay covers the whole gate.
        if (owner) QCOMPARE(gate->overlay()->geometry(), gate->rect());

        // Once the record has no pending version the overlay goes by itself.
        runTask(start.scope.get<AuthController>().refrescarUsuario());
        QTRY_VERIFY(!gate->bloqueando());
        QVERIFY(start.app->navigator()->isEnabled());
    }

    void splashNavigatesOnceOnQuickChanges()
    {
        ScriptedServer server;
        FakePlatform fake;
        AppScope scope(*fake.platform(), server.baseUrl());
        auto& auth = scope.get<AuthController>();
        // Read once before the wait, which ends when the state is no longer loading; with no
        // stored sign-in the result is the login route.
        auth.estado();
        QTRY_VERIFY(!auth.estado().isLoading());  // no stored sign-in

        Navigator nav;
        nav.resize(800, 600);
        nav.show();
        // A widget beneath, so pushReplacement swaps the top for the splash screen.
        nav.push(new QWidget);
        auto* splash = new SplashScreen(scope);
        nav.pushReplacement(splash);
        // Becomes null once the splash screen is deleted, letting the test wait for its deletion.
        QPointer<SplashScreen> guard(splash);
        QSignalSpy moves(&nav, &Navigator::topChanged);
        // The state is already known (leave after the first frame) and changes twice more.
        Q_EMIT auth.changed();
        Q_EMIT auth.changed();
        // The move to login has already happened when changed returns; the repeated emissions must
        // not push again.
        QVERIFY(qobject_cast<LoginScreen*>(nav.top()));
        // Deleted only after its pending first-frame step has run.
        QTRY_VERIFY(guard.isNull());
        // One top change and depth 1: the splash was replaced once and not stacked.
        QCOMPARE(moves.count(), 1);
        QCOMPARE(nav.depth(), 1);
    }

    void environmentFileIsRequired()
    {
        QString error;
        // The environment file bundled as a resource loads and yields a non-empty environment.
        QVERIFY(cargarEntorno(":/.env", &error));
        QVERIFY(!entornoApp().isEmpty());
        QTemporaryFile empty;
        QVERIFY(empty.open());
        // An empty file fails with an error message, and so does a missing path.
        QVERIFY(!cargarEntorno(empty.fileName(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!cargarEntorno("/nonexistent/.env", &error));
    }

    void fueraDelModoIngresoReadsTheTabletToken()
    {
        FakePlatform fake;
        AppScope scope(*fake.platform(), QUrl("http://127.0.0.1:1/gestion/api"));
        // With no tablet token the app is outside kiosk mode; with one it is not.
        QCOMPARE(runTask(fueraDelModoIngreso(scope)), true);
        fake.store.values.insert("tablet_token", "t");
        QCOMPARE(runTask(fueraDelModoIngreso(scope)), false);
        fake.store.values.clear();
        fake.store.failWith = "locked";
        // A failing store read also yields false, the kiosk answer.
        QCOMPARE(runTask(fueraDelModoIngreso(scope)), false);
    }
};

static RegisterTest<TestArranque> registerTestArranque;
#include "test_arranque.moc"
