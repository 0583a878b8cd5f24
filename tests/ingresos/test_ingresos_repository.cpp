// The check-in calls as the server sees them: activation as the signed-in
// user, the kiosk's calls with "X-Tablet-Token" and never a user's token,
// replies read into models, the activation and leaving steps of the
// controller, and the texts of a verification's result.

#include "controllers/auth_controller.h"
#include "controllers/modo_ingreso_controller.h"
#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "screens/kiosco/resultado_ingreso.h"
#include "services/ingresos_api_service.h"
#include "services/ingresos_repository.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

namespace {

// The user token "tok-usuario" differs from every tablet token, so each test can tell which kind
// of token a request carried.
struct IngresosFixture {
    ScriptedServer server;
    ApiClient api{server.baseUrl(), ApiTimeouts{std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)}};
    IngresosApiService ingresosApi{api};
    IngresosRepository repo{ingresosApi};
    IngresosFixture() { api.setToken(QStringLiteral("tok-usuario")); }
};

// Starts from an approved verification and copies each extra key over it, so an extra "aprobado"
// replaces the default true.
QJsonObject verificacion(QJsonObject extra)
{
    QJsonObject v{{"aprobado", true}};
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    return v;
}

}  // namespace

class TestIngresosRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void activarEsDelUsuarioYDevuelveElToken()
    {
        IngresosFixture f;
        f.server.enqueue(
            "POST", "/gimnasio/tablets",
            ScriptedReply::json(201, QJsonObject{{"id", "t1"}, {"nombre", "Recepción"}, {"token", "tab-9"}}));
        // The returned value is the "token" field of the reply, not the id or the name.
        QCOMPARE(runTask(f.repo.activarTablet()), QStringLiteral("tab-9"));
        const RecordedRequest& r = f.server.requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.apiPath(), QStringLiteral("/gimnasio/tablets"));
        QCOMPARE(r.query, QString());
        QCOMPARE(r.header("authorization"), QByteArray("Bearer tok-usuario"));
        QVERIFY(!r.hasHeader("x-tablet-token"));
        // Activation is sent as the signed-in user, with the tablet name in the body.
        QCOMPARE(r.json(), QJsonValue(QJsonObject{{"nombre", "Recepción"}}));
    }

    void activarSinTokenEnLaRespuestaFalla()
    {
        IngresosFixture f;
        // A reply with no "token" cannot be used for a kiosk, so reading it throws ParseError.
        f.server.enqueue("POST", "/gimnasio/tablets", ScriptedReply::json(201, QJsonObject{{"id", "t1"}}));
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.activarTablet()));
    }

    void llamadasDelKioscoLlevanSoloElTokenDeTablet()
    {
        IngresosFixture f;
        f.server.enqueue(
            "GET", "/gimnasio/tablet/marca",
            ScriptedReply::json(200, QJsonObject{{"nombre", "Gimnasio Atlas"}, {"logo_url", QJsonValue::Null}}));
        f.server.enqueue("POST", "/gimnasio/tablet/verificar", ScriptedReply::json(200, verificacion({})));
        f.server.enqueue("POST", "/gimnasio/tablet/salir", ScriptedReply::json(200, QJsonObject{{"message", "ok"}}));

        const MarcaGimnasioModel marca = runTask(f.repo.marca(QStringLiteral("tab-1")));
        // A null "logo_url" becomes an empty optional.
        QCOMPARE(marca, (MarcaGimnasioModel{QStringLiteral("Gimnasio Atlas"), std::nullopt}));
        QVERIFY(runTask(f.repo.verificar(QStringLiteral("tab-1"), QStringLiteral("01234567"))).aprobado);
        // The e-mail and the password are both given with surrounding spaces, to check which of
        // them is trimmed.
        runTask(
            f.repo.salir(QStringLiteral("tab-1"), QStringLiteral("  duenio@korvale.demo "), QStringLiteral(" clave ")));

        const auto& r = f.server.requests();
        // Exactly three requests, one per call, in call order.
        QCOMPARE(r.size(), qsizetype(3));
        const QList<QPair<QByteArray, QString>> esperadas{{"GET", "/gimnasio/tablet/marca"},
                                                          {"POST", "/gimnasio/tablet/verificar"},
                                                          {"POST", "/gimnasio/tablet/salir"}};
        // Each request must match its expected method and path by position, and must carry the
        // tablet token with no query.
        for (qsizetype i = 0; i < r.size(); ++i) {
            QCOMPARE(r[i].method, esperadas[i].first);
            QCOMPARE(r[i].apiPath(), esperadas[i].second);
            QCOMPARE(r[i].query, QString());
            QCOMPARE(r[i].header("x-tablet-token"), QByteArray("tab-1"));
            // The kiosk is nobody's sign-in, even with one restored beside it.
            QVERIFY(!r[i].hasHeader("authorization"));
        }
        QCOMPARE(r[0].body, QByteArray());
        // The DNI as typed (leading zero kept); the e-mail trimmed, the password as typed.
        QCOMPARE(r[1].json(), QJsonValue(QJsonObject{{"dni", "01234567"}}));
        QCOMPARE(r[2].json(), QJsonValue(QJsonObject{{"email", "duenio@korvale.demo"}, {"password", " clave "}}));
    }

    // A row with an empty object goes to the brand model; every other row goes to the verification
    // model.
    void modelos_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("valido");
        QTest::newRow("marca sin nada") << QJsonObject{} << true;
        QTest::newRow("sin aprobado") << QJsonObject{{"motivo", "x"}} << false;
        QTest::newRow("aprobado null") << QJsonObject{{"aprobado", QJsonValue::Null}} << false;
        // A fractional "dias_restantes" is rejected rather than rounded.
        QTest::newRow("días con decimales") << QJsonObject{{"aprobado", true}, {"dias_restantes", 1.5}} << false;
    }
    void modelos()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, valido);
        // An empty brand object reads as an empty name and no logo.
        if (json.isEmpty()) {
            QCOMPARE(MarcaGimnasioModel::fromJson(json), (MarcaGimnasioModel{QString(), std::nullopt}));
            return;
        }
        if (valido) VerificacionModel::fromJson(json);
        else QVERIFY_THROWS_EXCEPTION(ParseError, VerificacionModel::fromJson(json));
    }

    void verificacionCompleta()
    {
        // A null "motivo" and a null "ingresos_restantes" are both accepted here.
        const VerificacionModel v = VerificacionModel::fromJson(QJsonObject{{"aprobado", true},
                                                                            {"pasar_por_recepcion", true},
                                                                            {"motivo", QJsonValue::Null},
                                                                            {"nombre", "Ana"},
                                                                            {"servicio", "Pase libre"},
                                                                            {"dias_restantes", 3},
                                                                            {"ingresos_restantes", QJsonValue::Null},
                                                                            {"en_tolerancia", false},
                                                                            {"por_vencer", true}});
        QVERIFY(v.aprobado && v.pasarPorRecepcion && !v.enTolerancia);
        QCOMPARE(v.nombre, std::optional<QString>(QStringLiteral("Ana")));
        QCOMPARE(v.servicio, std::optional<QString>(QStringLiteral("Pase libre")));
        QCOMPARE(v.diasRestantes, std::optional<qint64>(3));
        // A null remaining-visits count stays empty instead of becoming 0.
        QCOMPARE(v.ingresosRestantes, std::nullopt);
    }

    // The result screen's texts: every rule of the lines in one table.
    void textosDelResultado_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("saludo");
        QTest::addColumn<QString>("titular");
        QTest::addColumn<QStringList>("lineas");
        const int ok = int(ResultadoIngreso::Tipo::Aprobado);
        const int no = int(ResultadoIngreso::Tipo::Rechazado);
        // The lines appear in a fixed order: service, days left, visits left, then the front-desk
        // request when "pasar_por_recepcion" is set.
        QTest::newRow("completo") << QJsonObject{{"aprobado", true},         {"nombre", "Ana Paz"},
                                                 {"servicio", "Pase libre"}, {"dias_restantes", 12},
                                                 {"ingresos_restantes", 3},  {"pasar_por_recepcion", true}}
                                  << ok << "Hola, Ana Paz"
                                  << "Ingreso aprobado"
                                  << QStringList{"Pase libre", "Te quedan 12 días.", "Te quedan 3 ingresos.",
                                                 "Pasá por recepción, por favor."};
        // Zero days left reads as "vence hoy", and a single visit uses the singular "ingreso".
        QTest::newRow("vence hoy, un ingreso")
            << QJsonObject{{"aprobado", true}, {"nombre", "Ana"}, {"dias_restantes", 0}, {"ingresos_restantes", 1}}
            << ok << "Hola, Ana"
            << "Ingreso aprobado" << QStringList{"Tu servicio vence hoy.", "Te queda 1 ingreso."};
        QTest::newRow("un día, sin nombre") << QJsonObject{{"aprobado", true}, {"dias_restantes", 1}} << ok << ""
                                            << "Ingreso aprobado" << QStringList{"Te queda 1 día."};
        // A null day count adds no line, while 0 visits still gets the plural line.
        QTest::newRow("días null, ingresos 0")
            << QJsonObject{{"aprobado", true}, {"dias_restantes", QJsonValue::Null}, {"ingresos_restantes", 0}} << ok
            << ""
            << "Ingreso aprobado" << QStringList{"Te quedan 0 ingresos."};
        // During the grace period, the renewal message replaces the day count, so the negative -2
        // is never shown; the visits line still follows.
        QTest::newRow("tolerancia con ingresos")
            << QJsonObject{{"aprobado", true},
                           {"en_tolerancia", true},
                           {"dias_restantes", -2},
                           {"ingresos_restantes", 2}}
            << ok << ""
            << "Ingreso aprobado" << QStringList{"Tu servicio venció. Renovalo en recepción.", "Te quedan 2 ingresos."};
        QTest::newRow("tolerancia sin límite")
            << QJsonObject{{"aprobado", true}, {"en_tolerancia", true}, {"dias_restantes", -1}} << ok << ""
            << "Ingreso aprobado" << QStringList{"Tu servicio venció. Renovalo en recepción."};
        // An empty name gives no greeting, and with no other fields there are no lines.
        QTest::newRow("nombre vacío") << QJsonObject{{"aprobado", true}, {"nombre", ""}} << ok << ""
                                      << "Ingreso aprobado" << QStringList{};
        const QList<QPair<QString, QString>> motivos{
            {"no_encontrado", "No encontramos ese DNI."},      {"inactivo", "Tu ficha está inactiva."},
            {"sin_servicio", "No tenés un servicio activo."},  {"vencida", "Tu servicio está vencido."},
            {"sin_ingresos", "Ya usaste todos tus ingresos."}, {"congelada", "Tu servicio está congelado."},
            {"otro_motivo", "No pudimos aprobar el ingreso."},
        };
        // Rejections show the reason's line and then always the front-desk request;
        // "dias_restantes" is ignored, but the greeting still uses the name.
        for (const auto& [motivo, linea] : motivos)
            QTest::newRow(qPrintable(motivo))
                << QJsonObject{{"aprobado", false}, {"motivo", motivo}, {"nombre", "Joaquín"}, {"dias_restantes", 4}}
                << no << "Hola, Joaquín"
                << "Ingreso no aprobado" << QStringList{linea, "Pasá por recepción."};
        QTest::newRow("motivo null") << QJsonObject{{"aprobado", false}, {"motivo", QJsonValue::Null}} << no << ""
                                     << "Ingreso no aprobado"
                                     << QStringList{"No pudimos aprobar el ingreso.", "Pasá por recepción."};
    }
    void textosDelResultado()
    {
        QFETCH(QJsonObject, json);
        QFETCH(int, tipo);
        QFETCH(QString, saludo);
        QFETCH(QString, titular);
        QFETCH(QStringList, lineas);
        const ResultadoIngreso r = ResultadoIngreso::deVerificacion(VerificacionModel::fromJson(json));
        QCOMPARE(int(r.tipo), tipo);
        QCOMPARE(r.saludo.value_or(QString()), saludo);
        // The table writes "no greeting" as an empty string, so this check separates an absent
        // greeting from an empty one.
        QCOMPARE(r.saludo.has_value(), !saludo.isEmpty());
        QCOMPARE(r.titular, titular);
        QCOMPARE(r.lineas, lineas);
    }

    void errorYTextoParaLectores()
    {
        const ResultadoIngreso r = ResultadoIngreso::deError(QStringLiteral("Sin conexión."));
        QCOMPARE(int(r.tipo), int(ResultadoIngreso::Tipo::Error));
        QCOMPARE(r.titular, QStringLiteral("No pudimos verificar"));
        QCOMPARE(r.lineas, (QStringList{"Sin conexión.", "Pasá por recepción."}));
        // The full text joins greeting, title and lines with a period after each part, and a part
        // that already ends in "." gets no second one: "Sin conexión." stays as it is.
        QCOMPARE(r.textoCompleto(), QStringLiteral("No pudimos verificar. Sin conexión. Pasá por recepción."));
        const ResultadoIngreso a = ResultadoIngreso::deVerificacion(
            VerificacionModel::fromJson(QJsonObject{{"aprobado", true}, {"nombre", "Ana"}, {"servicio", "Pase"}}));
        QCOMPARE(a.textoCompleto(), QStringLiteral("Hola, Ana. Ingreso aprobado. Pase."));
    }

    void mensajeDeActivacion_data()
    {
        QTest::addColumn<int>("status");  // 0: no reply
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("mensaje");
        const QString defecto = QStringLiteral("No se pudo activar el modo ingreso.");
        QTest::newRow("mensaje del servidor")
            << 403 << QJsonValue(QJsonObject{{"message", "No autorizado."}}) << "No autorizado.";
        // A "message" that is not a string is ignored and the default text is used.
        QTest::newRow("mensaje no texto") << 500 << QJsonValue(QJsonObject{{"message", 3}}) << defecto;
        QTest::newRow("no es objeto") << 502 << QJsonValue(QJsonValue::Undefined) << defecto;
        QTest::newRow("sin respuesta") << 0 << QJsonValue(QJsonValue::Undefined) << defecto;
    }
    void mensajeDeActivacion()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, mensaje);
        // A status of 0 builds an error with no reply at all.
        const ApiError e = status ? ApiError::withReply(status, body) : ApiError::noReply(QStringLiteral("x"));
        QCOMPARE(mensajeActivacionModoIngreso(e), mensaje);
        // A storage error also gives the default activation message.
        QCOMPARE(mensajeActivacionModoIngreso(SecureStoreError("bloqueado")),
                 QStringLiteral("No se pudo activar el modo ingreso."));
    }

    // Activation: token stored, kiosk opened, then the sign-out (server and store).
    void activarGuardaAbreYDespuesCierraLaSesion()
    {
        ScriptedServer server;
        FakePlatform fake;
        // The store and the client both start with the user's session, as if the user were signed
        // in.
        fake.store.values.insert(claves::kAuthToken, QStringLiteral("tok-usuario"));
        AppScope scope(*fake.platform(), server.baseUrl());
        scope.get<ApiClient>().setToken(QStringLiteral("tok-usuario"));
        server.enqueue("POST", "/gimnasio/tablets", ScriptedReply::json(201, QJsonObject{{"token", "tab-7"}}));
        server.enqueue("POST", "/logout", ScriptedReply::json(200, QJsonObject{}));
        QStringList pasos;
        auto& controller = scope.get<ModoIngresoController>();
        // The callback captures what the store holds when the kiosk opens: the tablet token
        // already saved and the user token still present. So the kiosk opens after the tablet
        // token is saved and before the sign-out.
        runTask(controller.activar([&](const QString& token) {
            pasos << QStringLiteral("kiosco %1, tablet %2, usuario %3")
                         .arg(token, fake.store.values.value(claves::kTabletToken),
                              fake.store.values.value(claves::kAuthToken));
        }));
        QCOMPARE(pasos, QStringList{"kiosco tab-7, tablet tab-7, usuario tok-usuario"});
        // After activation, the user token is gone from both the store and the client, and no user
        // is signed in.
        QVERIFY(!fake.store.values.contains(claves::kAuthToken));
        QVERIFY(!scope.get<ApiClient>().hasToken());
        QCOMPARE(server.requests().size(), qsizetype(2));
        QCOMPARE(server.requests().at(1).apiPath(), QStringLiteral("/logout"));
        QCOMPARE(scope.get<AuthController>().usuario(), std::nullopt);
    }

    void activarFallidaNoCambiaNada()
    {
        ScriptedServer server;
        FakePlatform fake;
        fake.store.values.insert(claves::kAuthToken, QStringLiteral("tok-usuario"));
        AppScope scope(*fake.platform(), server.baseUrl());
        // A 403 reply with a message makes activation fail, and that message is what the user is
        // shown.
        server.enqueue("POST", "/gimnasio/tablets",
                       ScriptedReply::json(403, QJsonObject{{"message", "Solo el dueño puede hacerlo."}}));
        bool abierto = false;
        try {
            runTask(scope.get<ModoIngresoController>().activar([&](const QString&) { abierto = true; }));
            QFAIL("no falló");
        } catch (const ApiError& e) {
            QCOMPARE(mensajeActivacionModoIngreso(e), QStringLiteral("Solo el dueño puede hacerlo."));
        }
        // On failure the kiosk callback never runs, no tablet token is stored, and the user token
        // is kept.
        QVERIFY(!abierto);
        QVERIFY(!fake.store.values.contains(claves::kTabletToken));
        QCOMPARE(fake.store.values.value(claves::kAuthToken), QStringLiteral("tok-usuario"));
    }

    // Leaving: the tablet token and any user token go, with no server call.
    void salirBorraLaTabletYCualquierSesion()
    {
        ScriptedServer server;
        FakePlatform fake;
        fake.store.values.insert(claves::kTabletToken, QStringLiteral("tab-1"));
        fake.store.values.insert(claves::kAuthToken, QStringLiteral("tok-sobreviviente"));
        AppScope scope(*fake.platform(), server.baseUrl());
        scope.get<ApiClient>().setToken(QStringLiteral("tok-sobreviviente"));
        runTask(scope.get<ModoIngresoController>().salirDelModo());
        QVERIFY(!fake.store.values.contains(claves::kTabletToken));
        QVERIFY(!fake.store.values.contains(claves::kAuthToken));
        QVERIFY(!scope.get<ApiClient>().hasToken());
        QVERIFY(server.requests().isEmpty());
        auto& auth = scope.get<AuthController>();
        // The auth controller ends with no user and is not left in a loading state.
        QVERIFY(!auth.cargando());
        QCOMPARE(auth.usuario(), std::nullopt);
    }
};

static RegisterTest<TestIngresosRepository> registro;

#include "test_ingresos_repository.moc"
