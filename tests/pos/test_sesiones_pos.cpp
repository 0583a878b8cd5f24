// Pairing sessions: the two calls on the wire and what the repository makes
// of the replies, including a stored session the server no longer accepts.

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "services/sesiones_pos_api_service.h"
#include "services/sesiones_pos_repository.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"
#include "support/test_registry.h"

#include <QJsonObject>
#include <QtTest>

namespace {

// Each test builds its own Banco, so the fake platform, the scripted server and the app scope
// start fresh and no scripted reply or recorded request carries over from another test.
struct Banco {
    FakePlatform plataforma;
    ScriptedServer server;
    // Members are initialised in declaration order, and scope reads both plataforma and server, so
    // it has to stay below them.
    AppScope scope{*plataforma.platform(), server.baseUrl()};
    // A reference handed out by the provider for this scope, so it is declared after scope and
    // lives no longer than it.
    SesionesPosRepository& repo = sesionesPosRepositoryProvider(scope);

    // The token is set before any call, so every request carries it; crearSinCuerpo checks it
    // arrives as "Bearer tok-1".
    Banco() { scope.get<ApiClient>().setToken(QStringLiteral("tok-1")); }
};

}  // namespace

class TestSesionesPos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void crearSinCuerpo()
    {
        Banco b;
        b.server.always(
            "POST", "/sesiones-pos",
            ScriptedReply::json(
                201,
                QJsonObject{{"id", "s-1"}, {"pairing_token", "pt-abc"}, {"expira_en", "2025-01-01T02:59:59.999Z"}}));
        // The reply also carries expira_en, yet the expected model holds only the id and the
        // pairing token.
        const SesionPosModel sesion = runTask(b.repo.crear());
        QCOMPARE(sesion, (SesionPosModel{"s-1", "pt-abc"}));

        const RecordedRequest r = b.server.requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        // The route is scripted as "/sesiones-pos" while the recorded path carries the
        // "/gestion/api" prefix as well.
        QCOMPARE(r.path, QStringLiteral("/gestion/api/sesiones-pos"));
        QCOMPARE(r.query, QString());
        // A POST with no body must also send no Content-Type, which the next check asserts.
        QCOMPARE(r.body, QByteArray());
        QVERIFY(!r.hasHeader("Content-Type"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
    }

    void parearConElToken()
    {
        Banco b;
        b.server.always("POST", "/sesiones-pos/parear", ScriptedReply::json(200, QJsonObject{{"id", "s-9"}}));
        QCOMPARE(runTask(b.repo.parear("pt-xyz")), QStringLiteral("s-9"));

        const RecordedRequest r = b.server.requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/gestion/api/sesiones-pos/parear"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        // The body holds the pairing token under "pairing_token" and nothing else.
        QCOMPARE(r.json(), QJsonValue(QJsonObject{{"pairing_token", "pt-xyz"}}));
    }

    void sesionQueYaNoVale()
    {
        Banco b;
        b.server.always("POST", "/sesiones-pos/parear",
                        ScriptedReply::json(410, QJsonObject{{"message", "La sesión de emparejamiento venció."}}));
        try {
            runTask(b.repo.parear("pt-viejo"));
            // Reached only if parear returns normally instead of throwing.
            QFAIL("parear should fail");
        } catch (const ApiError& e) {
            QCOMPARE(e.status(), 410);
        }
    }

    // Each row is a 200 reply that lacks a field the repository needs or leaves it empty; an empty
    // id or token must fail just as a missing one does.
    void respuestasIlegibles_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::newRow("crear sin pairing_token") << QByteArray("/sesiones-pos") << QJsonObject{{"id", "s-1"}};
        QTest::newRow("crear con id vacío")
            << QByteArray("/sesiones-pos") << QJsonObject{{"id", ""}, {"pairing_token", "pt"}};
        QTest::newRow("crear con token vacío")
            << QByteArray("/sesiones-pos") << QJsonObject{{"id", "s-1"}, {"pairing_token", ""}};
        QTest::newRow("parear sin id") << QByteArray("/sesiones-pos/parear") << QJsonObject{{"ok", true}};
        QTest::newRow("parear con id vacío") << QByteArray("/sesiones-pos/parear") << QJsonObject{{"id", ""}};
    }

    void respuestasIlegibles()
    {
        QFETCH(QByteArray, path);
        QFETCH(QJsonObject, respuesta);
        Banco b;
        b.server.always("POST", QString::fromLatin1(path), ScriptedReply::json(200, respuesta));
        // The row's path picks the call: "/sesiones-pos/parear" ends with "parear", plain
        // "/sesiones-pos" does not.
        if (path.endsWith("parear")) QVERIFY_THROWS_EXCEPTION(ParseError, runTask(b.repo.parear("pt")));
        else QVERIFY_THROWS_EXCEPTION(ParseError, runTask(b.repo.crear()));
    }
};

static RegisterTest<TestSesionesPos> registro;

#include "test_sesiones_pos.moc"
