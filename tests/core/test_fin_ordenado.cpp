// The orderly end of the application scope: the work still in flight when it
// ends (requests, database batches) ends first, and the callers waiting for it
// resume while everything they may touch still exists.

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/network/descarga_simple.h"
#include "core/offline/app_database.h"
#include "core/offline/negocios_locales.h"
#include "core/state/app_scope.h"
#include "core/storage/perfil_local.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"
#include "support/test_registry.h"

#include <QJsonObject>
#include <QSemaphore>
#include <QThreadPool>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// What a caller started and left running saw when it ended.
struct Desenlace {
    bool termino = false;
    QString error;  // empty when the call succeeded
};

QCoro::Task<void> pedir(ApiClient& api, QString ruta, std::shared_ptr<Desenlace> d)
{
    try {
        co_await api.get(ruta);
    } catch (const ApiError& e) {
        d->error = e.message();
    }
    d->termino = true;
}

QCoro::Task<void> escribirDespacio(AppDatabase& db, std::shared_ptr<Desenlace> d)
{
    co_await db.batch([](DbTx& tx) {
        QThread::msleep(200);
        tx.ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS prueba (x INTEGER)"));
    });
    d->termino = true;
}

QCoro::Task<void> descargar(descarga::Descargador& descargas, QUrl url, std::shared_ptr<Desenlace> d)
{
    const std::optional<QByteArray> bytes = co_await descargas.simple(url);
    if (!bytes) d->error = QStringLiteral("sin cuerpo");
    d->termino = true;
}

QCoro::Task<void> usarNegocio(NegociosLocales& negocios, std::shared_ptr<Desenlace> d)
{
    co_await negocios.usar(QStringLiteral("t-1"), QStringLiteral("Gimnasio Centro"));
    d->termino = true;
}

QCoro::Task<void> leerPerfil(PerfilLocal& perfil, std::shared_ptr<Desenlace> d)
{
    co_await perfil.leer(QStringLiteral("token"));
    d->termino = true;
}

// Keeps every thread of the global pool busy until released, so work sent to
// it waits and its caller is surely suspended.
struct PoolOcupado {
    QSemaphore salida;
    const int hilos = QThreadPool::globalInstance()->maxThreadCount();
    PoolOcupado()
    {
        for (int i = 0; i < hilos; ++i) QThreadPool::globalInstance()->start([this] { salida.acquire(); });
    }
    void soltar() { salida.release(hilos); }
    ~PoolOcupado()
    {
        soltar();
        QThreadPool::globalInstance()->waitForDone();
    }
};

struct Escena {
    ScriptedServer server;
    FakePlatform fake;
    std::unique_ptr<AppScope> scope = std::make_unique<AppScope>(*fake.platform(), server.baseUrl());
    ApiClient& api = scope->get<ApiClient>();

    // Starts a GET nobody awaits and waits until the server has it.
    std::shared_ptr<Desenlace> pedidoEnCurso(const QString& ruta)
    {
        auto d = std::make_shared<Desenlace>();
        pedir(api, ruta, d);
        const qsizetype antes = server.requests().size();
        if (!QTest::qWaitFor([&] { return server.requests().size() > antes; })) qFatal("the request never arrived");
        return d;
    }
};

}  // namespace

class TestFinOrdenado : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aRequestNeverAnsweredIsCancelledWhenTheScopeGoes()
    {
        Escena e;
        e.server.always("GET", "/lento", ScriptedReply::hang());
        const auto d = e.pedidoEnCurso(QStringLiteral("/lento"));
        QVERIFY(e.api.hayEnCurso());

        e.scope.reset();
        QVERIFY(d->termino);  // resumed before the client went, with "no reply"
        QVERIFY2(!d->error.isEmpty(), "the cancelled call must fail");
    }

    void aReplyWithinTheGraceIsWaitedFor()
    {
        Escena e;
        ScriptedReply tarde = ScriptedReply::json(200, QJsonObject{{"ok", true}});
        tarde.delayMs = 300;
        e.server.always("GET", "/tarde", tarde);
        const auto d = e.pedidoEnCurso(QStringLiteral("/tarde"));

        e.scope->terminar(std::chrono::seconds(10));
        QVERIFY(d->termino);
        QCOMPARE(d->error, QString());
        QVERIFY(!e.api.hayEnCurso());
    }

    void afterTheCancelNothingMoreIsSent()
    {
        Escena e;
        e.server.always("GET", "/lento", ScriptedReply::hang());
        e.server.always("GET", "/otro", ScriptedReply::json(200, QJsonObject{}));
        const auto d = e.pedidoEnCurso(QStringLiteral("/lento"));
        e.scope->terminar();
        QVERIFY(d->termino);

        auto despues = std::make_shared<Desenlace>();
        runTask(pedir(e.api, QStringLiteral("/otro"), despues));
        QCOMPARE(despues->error, QStringLiteral("Sin respuesta del servidor: la aplicación se está cerrando"));
        QVERIFY(e.server.requestsTo(QStringLiteral("/otro")).isEmpty());
    }

    void aDatabaseCallerResumesBeforeTheScopeGoes()
    {
        Escena e;
        AppDatabase& db = e.scope->get<AppDatabase>();
        auto d = std::make_shared<Desenlace>();
        escribirDespacio(db, d);
        QVERIFY(db.hayEnCurso());

        e.scope.reset();
        QVERIFY(d->termino);
    }

    // Files read and written off the UI thread by objects of the scope: their
    // callers go on with those objects, so the scope waits for them.
    void fileWorkOfTheScopeIsWaitedFor_data()
    {
        QTest::addColumn<bool>("negocio");
        QTest::newRow("business index") << true;
        QTest::newRow("saved profile") << false;
    }
    void fileWorkOfTheScopeIsWaitedFor()
    {
        QFETCH(bool, negocio);
        Escena e;
        auto& negocios = e.scope->get<NegociosLocales>();
        auto& perfil = e.scope->get<PerfilLocal>();
        PoolOcupado pool;
        auto d = std::make_shared<Desenlace>();
        if (negocio) usarNegocio(negocios, d);
        else leerPerfil(perfil, d);
        QVERIFY(!d->termino);
        QVERIFY(e.scope->get<AppDatabase>().hayEnCurso());

        pool.soltar();
        e.scope.reset();
        QVERIFY(d->termino);
    }

    // A picture or logo download belongs to its screen's own downloader: when
    // the screen goes with it in flight, its caller resumes with nothing.
    void aDownloadWhoseManagerGoesResumesItsCaller()
    {
        ScriptedServer server;
        server.always("GET", "/logo.png", ScriptedReply::hang());
        auto descargas = std::make_unique<descarga::Descargador>();
        auto d = std::make_shared<Desenlace>();
        descargar(*descargas, QUrl(server.baseUrl().toString() + QStringLiteral("/logo.png")), d);
        QVERIFY(QTest::qWaitFor([&] { return !server.requestsTo(QStringLiteral("/logo.png")).isEmpty(); }));
        QVERIFY(!d->termino);

        descargas.reset();
        QVERIFY(d->termino);
        QCOMPARE(d->error, QStringLiteral("sin cuerpo"));
    }
};

static RegisterTest<TestFinOrdenado> registerTestFinOrdenado;
#include "test_fin_ordenado.moc"
