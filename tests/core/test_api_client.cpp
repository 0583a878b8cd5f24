// Contract tests of the HTTP client: what goes on the wire, and how failures
// are told apart and worded.

#include "core/network/api_client.h"
#include "core/network/ruta.h"
#include "core/network/api_error.h"
#include "core/network/paginated_response.h"
#include "core/network/validation_errors.h"
#include "support/coro_test.h"
#include "support/scripted_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include "support/test_registry.h"

#include <QtTest>

namespace {

// Runs a call and returns the error it failed with (or fails the test).
template <class T> ApiError failureOf(QCoro::Task<T> task)
{
    // Runs the task to completion and returns the ApiError it threw. Any other exception passes
    // through. A call that succeeds ends the whole run through qFatal, so a caller never receives
    // a made-up error.
    try {
        runTask(std::move(task));
    } catch (const ApiError& e) {
        return e;
    }
    qFatal("the call was expected to fail");
}

QJsonObject obj(const char* json)
{
    // Invalid JSON text gives an empty object, because QJsonDocument::fromJson then returns a null
    // document.
    return QJsonDocument::fromJson(json).object();
}

// The path of the request line a server receives for a GET of ruta.
QString caminoRecibido(const QString& ruta)
{
    // A fresh server answers 200 with an empty object to any request, so only the path it saw
    // matters. The base URL's path prefix appears in that path.
    ScriptedServer server;
    server.setFallback(ScriptedReply::json(200, QJsonObject{}));
    ApiClient client(server.baseUrl());
    runTask(client.get(ruta));
    return server.requests().at(0).path;
}

}  // namespace

class TestApiClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headersWithAndWithoutToken()
    {
        ScriptedServer server;
        server.always("GET", "/me", ScriptedReply::json(200, QJsonObject{{"id", 1}}));
        ApiClient client(server.baseUrl());

        // Three calls: no token, a token, then the token cleared with nullopt. The first and last
        // must carry no Authorization header at all.
        runTask(client.get("/me"));
        client.setToken(QStringLiteral("tok-123"));
        runTask(client.get("/me"));
        client.setToken(std::nullopt);
        runTask(client.get("/me"));

        const auto reqs = server.requests();
        QCOMPARE(reqs.size(), 3);
        // Every call, with or without a token, asks for JSON and reaches /gestion/api followed by
        // the given route.
        for (const auto& r : reqs) {
            QCOMPARE(r.method, QByteArray("GET"));
            QCOMPARE(r.path, QStringLiteral("/gestion/api/me"));
            QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        }
        QVERIFY(!reqs[0].hasHeader("Authorization"));
        QCOMPARE(reqs[1].header("Authorization"), QByteArray("Bearer tok-123"));
        QVERIFY(!reqs[2].hasHeader("Authorization"));
    }

    void queryBodyAndPerCallHeaders()
    {
        ScriptedServer server;
        server.always("POST", "/ventas", ScriptedReply::json(201, QJsonObject{{"id", "v1"}}));
        server.always("GET", "/articulos", ScriptedReply::json(200, QJsonArray{}));
        ApiClient client(server.baseUrl());

        // The arguments after the body are an empty query and per-call headers. The call returns
        // the reply's parsed JSON.
        const QJsonValue reply = runTask(client.post("/ventas", QJsonObject{{"total", 150050}, {"nota", "ñandú & co"}},
                                                     {}, {{"X-Tablet-Token", "tab-9"}}));
        QCOMPARE(reply.toObject().value("id").toString(), QStringLiteral("v1"));
        runTask(client.get("/articulos", {{"search", "a+b c/ñ"}, {"page", "2"}}));

        const auto post = server.requests().at(0);
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(post.header("X-Tablet-Token"), QByteArray("tab-9"));
        QCOMPARE(post.json().toObject(), (QJsonObject{{"total", 150050}, {"nota", "ñandú & co"}}));
        // Money travels as an integer, never as a decimal.
        QVERIFY(post.body.contains("\"total\":150050"));

        const auto get = server.requests().at(1);
        // Query values are percent-encoded one by one and kept in order: '+' becomes %2B, a space
        // %20, '/' %2F, and ñ its UTF-8 bytes %C3%B1.
        QCOMPARE(get.query, QStringLiteral("search=a%2Bb%20c%2F%C3%B1&page=2"));
        QVERIFY(get.body.isEmpty());
    }

    void putAndDeleteVerbs()
    {
        ScriptedServer server;
        server.always("PUT", "/clientes/7", ScriptedReply::json(200, QJsonObject{}));
        server.always("DELETE", "/gimnasio/tablets/3", ScriptedReply::raw(204, {}, {}));
        ApiClient client(server.baseUrl());
        runTask(client.put("/clientes/7", QJsonObject{{"nombre", "Ana"}}));
        // A 204 with an empty body gives a null QJsonValue, not a parse failure.
        const QJsonValue v = runTask(client.del("/gimnasio/tablets/3"));
        QVERIFY(v.isNull());
        QCOMPARE(server.requests().at(0).method, QByteArray("PUT"));
        QCOMPARE(server.requests().at(1).method, QByteArray("DELETE"));
    }

    void multipartUpload()
    {
        ScriptedServer server;
        server.always("POST", "/tenant/logo", ScriptedReply::json(200, QJsonObject{{"ok", true}}));
        ApiClient client(server.baseUrl());
        // Each part is a name, data, a file name and a content type; the text part leaves the last
        // two empty.
        runTask(client.postMultipart(
            "/tenant/logo",
            {{"logo", QByteArray("\x89PNG-bytes"), "logo.png", "image/png"}, {"nombre", "Gimnasio Sur", {}, {}}}));
        const auto r = server.requests().at(0);
        // The client generates the boundary and announces it in Content-Type.
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QVERIFY(r.body.contains("Content-Disposition: form-data; name=\"logo\"; filename=\"logo.png\""));
        QVERIFY(r.body.contains("Content-Type: image/png"));
        QVERIFY(r.body.contains("\x89PNG-bytes"));
        QVERIFY(r.body.contains("name=\"nombre\""));
        QVERIFY(r.body.contains("Gimnasio Sur"));
    }

    void byteDownload()
    {
        ScriptedServer server;
        server.always("GET", "/articulos/exportar", ScriptedReply::raw(200, QByteArray("a;b\n1;2\n"), "text/csv"));
        ApiClient client(server.baseUrl());
        client.setToken(QStringLiteral("tok"));
        // getBytes returns the body as raw bytes with no JSON decoding, even though the server
        // labels it text/csv.
        QCOMPARE(runTask(client.getBytes("/articulos/exportar", {{"q", "a+b"}}, {{"X-Tablet-Token", "t1"}})),
                 QByteArray("a;b\n1;2\n"));
        // Received on a thread of its own, sent like every other call.
        const auto r = server.requests().at(0);
        QCOMPARE(r.query, QStringLiteral("q=a%2Bb"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok"));
        // It still sends Accept: application/json, like the JSON calls.
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QCOMPARE(r.header("X-Tablet-Token"), QByteArray("t1"));
    }

    void byteDownloadFailures()
    {
        ScriptedServer server;
        server.always("GET", "/a", ScriptedReply::json(404, obj(R"({"message":"No existe"})")));
        server.always("GET", "/b", ScriptedReply::drop());
        server.always("GET", "/lento", ScriptedReply::hang());
        // Both timeouts are set to 300 ms so the hanging route fails quickly.
        ApiClient client(server.baseUrl(), ApiTimeouts{std::chrono::milliseconds(300), std::chrono::milliseconds(300)});

        const ApiError a = failureOf(client.getBytes("/a"));
        // A byte download that gets an error status still decodes the JSON body into the error.
        QCOMPARE(a.status(), 404);
        QCOMPARE(a.body().toObject().value("message").toString(), QStringLiteral("No existe"));
        // A dropped connection and a timeout both end as errors with no reply.
        QVERIFY(!failureOf(client.getBytes("/b")).hasReply());
        QVERIFY(!failureOf(client.getBytes("/lento")).hasReply());

        // The client going away mid-download ends the call as "no reply".
        auto corto = std::make_unique<ApiClient>(server.baseUrl());
        QCoro::Task<QByteArray> pendiente = corto->getBytes("/lento");
        // The earlier download already reached /lento once. A count of 2 therefore means this
        // second download has reached the server before its client is destroyed.
        QTRY_COMPARE(server.requestsTo("/lento").size(), 2);
        corto.reset();
        QVERIFY(!failureOf(std::move(pendiente)).hasReply());
    }

    void pathIdentifiersAreOneSegment_data()
    {
        // Each row pairs an identifier with the exact path the server must receive, base path
        // included.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("digits") << "7791234567890"
                                << "/gestion/api/articulos/buscar-codigo/7791234567890";
        QTest::newRow("uuid") << "3f2b8c1e-0d4a-4e5b-9c6d-7e8f9a0b1c2d"
                              << "/gestion/api/articulos/buscar-codigo/3f2b8c1e-0d4a-4e5b-9c6d-7e8f9a0b1c2d";
        // Slashes inside an identifier are sent as %2F, so the dots in the middle cannot climb out
        // of the segment.
        QTest::newRow("slash and dots") << "12/../x"
                                        << "/gestion/api/articulos/buscar-codigo/12%2F..%2Fx";
        // A lone '..' has each dot sent as %252E, a percent-encoded '%2E', so no path
        // normalisation reads it as the parent segment.
        QTest::newRow("dot-dot alone") << ".."
                                       << "/gestion/api/articulos/buscar-codigo/%252E%252E";
        // '?' and '#' are encoded, so the rest of the identifier is not read as a query or
        // fragment.
        QTest::newRow("query marks") << "a?b#c"
                                     << "/gestion/api/articulos/buscar-codigo/a%3Fb%23c";
    }

    void pathIdentifiersAreOneSegment()
    {
        QFETCH(QString, id);
        QFETCH(QString, path);
        // The encoded segment is sent through a real request, so the comparison covers what
        // actually reaches the server.
        QCOMPARE(caminoRecibido("/articulos/buscar-codigo/" + ruta::segmento(id)), path);
    }

    void dotIdentifiersInsideAPath_data()
    {
        // Inside a path the network layer drops a segment of a dot and one
        // more character; such an identifier must still call its own path.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        // A dot followed by one character, raw or encoded, and a lone dot get the dot sent as
        // %252E. A dot followed by two characters is left as is.
        QTest::newRow("dot and one character") << ".5"
                                               << "/gestion/api/articulos/%252E5/movimientos";
        QTest::newRow("dot and one encoded character") << ".?"
                                                       << "/gestion/api/articulos/%252E%3F/movimientos";
        QTest::newRow("dot alone") << "."
                                   << "/gestion/api/articulos/%252E/movimientos";
        QTest::newRow("dot and two characters") << ".ab"
                                                << "/gestion/api/articulos/.ab/movimientos";
    }

    void dotIdentifiersInsideAPath()
    {
        QFETCH(QString, id);
        QFETCH(QString, path);
        QCOMPARE(caminoRecibido("/articulos/" + ruta::segmento(id) + "/movimientos"), path);
    }

    void segmentEncoding()
    {
        // Identifiers the areas send: device ids with "/", plain ids, dots inside a code.
        QCOMPARE(ruta::segmento("PAX_A910__SMARTPOS/1"), QStringLiteral("PAX_A910__SMARTPOS%2F1"));
        QCOMPARE(ruta::segmento("v-1"), QStringLiteral("v-1"));
        QCOMPARE(ruta::segmento("42"), QStringLiteral("42"));
        QCOMPARE(ruta::segmento("a.b"), QStringLiteral("a.b"));
        QCOMPARE(ruta::segmento("."), QStringLiteral("%252E"));
    }

    void failuresCarryReplyOrNone()
    {
        ScriptedServer server;
        // The four routes return: a 422 with a JSON message, a dropped connection, a 500 with
        // HTML, and a 200 with HTML.
        server.always("GET", "/a", ScriptedReply::json(422, obj(R"({"message":"Mal"})")));
        server.always("GET", "/b", ScriptedReply::drop());
        server.always("GET", "/c", ScriptedReply::raw(500, "<html>boom</html>", "text/html"));
        server.always("GET", "/d", ScriptedReply::raw(200, "<html>not json</html>", "text/html"));
        ApiClient client(server.baseUrl());

        const ApiError a = failureOf(client.get("/a"));
        QVERIFY(a.hasReply());
        QCOMPARE(a.status(), 422);
        QCOMPARE(a.body().toObject().value("message").toString(), QStringLiteral("Mal"));

        const ApiError b = failureOf(client.get("/b"));
        QVERIFY(!b.hasReply());
        // esSinRespuesta agrees with hasReply on a dropped connection.
        QVERIFY(esSinRespuesta(b));

        const ApiError c = failureOf(client.get("/c"));
        QCOMPARE(c.status(), 500);
        // A body that is not JSON is kept as an undefined value, while the status is still
        // reported.
        QVERIFY(c.body().isUndefined());

        // A success status with a non-JSON body throws ParseError, not ApiError, so it is never
        // taken for a server failure.
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(client.get("/d")));

        // Nobody listening at all.
        ApiClient nowhere(QUrl("http://127.0.0.1:1/gestion/api"));
        // Nothing answers on port 1 of the loopback address, so the call fails with no reply.
        QVERIFY(!failureOf(nowhere.get("/me")).hasReply());
    }

    void receiveTimeoutIsNoReply()
    {
        ScriptedServer server;
        server.always("GET", "/lento", ScriptedReply::hang());
        ApiClient client(server.baseUrl(), ApiTimeouts{std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
        const ApiError e = failureOf(client.get("/lento"));
        // A reply that hangs past the 300 ms limit ends as no reply, the same case as a dropped
        // connection.
        QVERIFY(!e.hasReply());
    }

    void argumentsOutliveTheCallerWhenOffline()
    {
        // A caller coroutine passing a query it builds itself: the values must
        // stay valid through the failed call (checked under valgrind/ASan).
        ScriptedServer server;
        server.always("GET", "/articulos", ScriptedReply::drop());
        ApiClient client(server.baseUrl());
        // search is taken by value and query is a local of the coroutine, so both live in the
        // frame that awaits the call.
        auto caller = [&client](QString search) -> QCoro::Task<QJsonValue> {
            QueryParams query;
            query.append({QStringLiteral("search"), search});
            co_return co_await client.get(QStringLiteral("/articulos"), query);
        };
        for (int i = 0; i < 3; ++i) {
            try {
                runTask(caller(QStringLiteral("agua mineral %1").arg(i)));
                QFAIL("expected no reply");
            } catch (const ApiError& e) {
                QVERIFY(!e.hasReply());
            }
        }
        // Only the first request is checked; its query starts with the encoded text built for i =
        // 0.
        QVERIFY(server.requests().at(0).query.startsWith(QStringLiteral("search=agua%20mineral%200")));
    }

    void validationErrors_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("emailField");
        // The rows show the rules. A top-level message wins when present. Field messages without
        // one give the review-the-data text. No usable field message, or a body that is not an
        // object, gives the generic text. forField returns the first message in a field's list.
        QTest::newRow("two messages, no message")
            << QByteArray(R"({"errors":{"email":["Primero","Segundo"]}})") << "Revisá los datos ingresados."
            << "Primero";
        QTest::newRow("all empty lists") << QByteArray(R"({"errors":{"email":[],"password":[]}})")
                                         << "Ocurrió un error. Intentá de nuevo."
                                         << "";
        QTest::newRow("message and fields")
            << QByteArray(R"({"message":"El email ya existe.","errors":{"email":["Usado"]}})") << "El email ya existe."
            << "Usado";
        QTest::newRow("errors not an object")
            << QByteArray(R"({"errors":["x"]})") << "Ocurrió un error. Intentá de nuevo."
            << "";
        // A field whose value is a string instead of a list is ignored, yet another field's list
        // still counts as a field message.
        QTest::newRow("non-list entry skipped")
            << QByteArray(R"({"errors":{"email":"texto","nombre":["Falta"]}})") << "Revisá los datos ingresados."
            << "";
        QTest::newRow("html body") << QByteArray("<html>500</html>") << "Ocurrió un error. Intentá de nuevo."
                                   << "";
    }

    void validationErrors()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, emailField);
        // withReply builds the failure directly, with no server, from the status and the decoded
        // body.
        const ApiError e = ApiError::withReply(422, decodeJsonBody(body));
        const ValidationErrors v = ValidationErrors::fromRequestError(e);
        QCOMPARE(v.message, message);
        QCOMPARE(v.forField("email").value_or(QString()), emailField);
    }

    void messageRules_data()
    {
        // Each row gives one failure and the text that each of the five message functions must
        // produce for it.
        QTest::addColumn<int>("kind");  // 0 no reply, else status; -1 not an HTTP failure
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("importacion");
        QTest::addColumn<QString>("kiosco");
        QTest::addColumn<QString>("admin");

        const QString generic = "Ocurrió un error. Intentá de nuevo.";
        const QString noConn = "No se pudo conectar con el servidor. Revisá tu conexión.";
        const QString planilla = "No pudimos leer la planilla. Revisá la conexión y probá de nuevo.";
        const QString badAdmin = "Usuario o contraseña incorrectos, o no es administrador.";
        // With no reply, the general text is the generic one, while login, import, kiosk and admin
        // each use their own offline wording.
        QTest::newRow("no reply") << 0 << QByteArray() << generic << noConn << planilla << "Sin conexión."
                                  << "No se pudo conectar.";
        // In kiosk mode a 401 asks to leave the mode instead of showing text; the test marks that
        // as '<salir>'.
        QTest::newRow("401") << 401 << QByteArray(R"({"message":"No autenticado."})") << "No autenticado."
                             << "No autenticado."
                             << "No autenticado."
                             << "<salir>" << badAdmin;
        // Without a top-level message, login shows a field message and import shows the 'archivo'
        // one, while the general text stays the summary.
        QTest::newRow("422 fields") << 422
                                    << QByteArray(
                                           R"({"errors":{"password":["Clave corta"],"archivo":["Formato inválido"]}})")
                                    << "Revisá los datos ingresados."
                                    << "Clave corta"
                                    << "Formato inválido"
                                    << "Sin conexión." << badAdmin;
        // When both fields are present, login prefers email over password. The top-level message
        // still wins for the general and import texts.
        QTest::newRow("422 email before password")
            << 422 << QByteArray(R"({"message":"Credenciales","errors":{"password":["P"],"email":["E"]}})")
            << "Credenciales"
            << "E"
            << "Credenciales"
            << "Sin conexión." << badAdmin;
        QTest::newRow("422 no fields") << 422 << QByteArray(R"({"message":"Sin permiso"})") << "Sin permiso"
                                       << "Sin permiso"
                                       << "Sin permiso"
                                       << "Sin conexión." << badAdmin;
        // A 429 gets its own wording only in login, kiosk and admin; the general and import texts
        // keep the server's message.
        QTest::newRow("429") << 429 << QByteArray(R"({"message":"Too Many Attempts."})") << "Too Many Attempts."
                             << "Demasiados intentos. Esperá un minuto y probá de nuevo."
                             << "Too Many Attempts."
                             << "Demasiados intentos. Esperá un minuto."
                             << "Demasiados intentos. Esperá un minuto.";
        QTest::newRow("500 html") << 500 << QByteArray("<html>err</html>") << generic << generic << generic
                                  << "Sin conexión." << badAdmin;
        // An error that is not an HTTP failure keeps its own text only in the general message;
        // import words it like a lost connection.
        QTest::newRow("other error") << -1 << QByteArray() << "Se rompió algo" << generic << planilla << "Sin conexión."
                                     << badAdmin;
    }

    void messageRules()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, body);
        QFETCH(QString, general);
        QFETCH(QString, login);
        QFETCH(QString, importacion);
        QFETCH(QString, kiosco);
        QFETCH(QString, admin);

        // The check takes std::exception& so AppError and both kinds of ApiError go through the
        // same five functions.
        auto check = [&](const std::exception& e) {
            QCOMPARE(mensajeGeneral(e), general);
            QCOMPARE(mensajeDeLogin(e), login);
            QCOMPARE(mensajeImportacion(e), importacion);
            const ResultadoErrorKiosco k = mensajeKiosco(e);
            QCOMPARE(k.salirDelModo ? QStringLiteral("<salir>") : k.mensaje, kiosco);
            QCOMPARE(mensajeVerificacionAdmin(e), admin);
        };
        if (kind == -1) check(AppError(QStringLiteral("Se rompió algo")));
        else if (kind == 0) check(ApiError::noReply(QStringLiteral("refused")));
        else check(ApiError::withReply(kind, decodeJsonBody(body)));
    }

    void fieldFirstRule()
    {
        const ApiError e = ApiError::withReply(
            422, decodeJsonBody(R"({"message":"General","errors":{"nombre":["Nombre muy largo"]}})"));
        // The named field's first message wins. A field with no messages falls back to the
        // top-level message, and an error that is not an API error falls back to its own text.
        QCOMPARE(mensajeCampoPrimero(e, "nombre"), QStringLiteral("Nombre muy largo"));
        QCOMPARE(mensajeCampoPrimero(e, "name"), QStringLiteral("General"));
        QCOMPARE(mensajeCampoPrimero(AppError("Texto propio"), "nombre"), QStringLiteral("Texto propio"));
    }

    void paginatedResponse()
    {
        const auto page = PaginatedResponse<QString>::fromJson(
            obj(R"({"data":[{"n":"a"},{"n":"b"}],"current_page":2,"last_page":5,"total":42})"),
            [](const QJsonObject& o) { return o.value("n").toString(); });
        QCOMPARE(page.data, (QList<QString>{"a", "b"}));
        QCOMPARE(page.currentPage, 2);
        QCOMPARE(page.lastPage, 5);
        auto parse = [](const char* json) {
            PaginatedResponse<int>::fromJson(obj(json), [](const QJsonObject&) { return 0; });
        };
        // A fractional total or a missing data array makes parsing throw ParseError.
        QVERIFY_THROWS_EXCEPTION(ParseError, parse(R"({"data":[],"current_page":1,"last_page":1,"total":1.5})"));
        QVERIFY_THROWS_EXCEPTION(ParseError, parse(R"({"current_page":1,"last_page":1,"total":0})"));
    }

    void baseUrlFromEnvironment()
    {
        // configuredBaseUrl reads the environment on every call, so setting or unsetting the
        // variable changes the next result.
        qputenv("KORVALE_API_URL", "http://127.0.0.1:8000/gestion/api");
        QCOMPARE(ApiClient::configuredBaseUrl(), QUrl("http://127.0.0.1:8000/gestion/api"));
        // Unsetting the variable brings back the default, an https URL with the /gestion/api path,
        // and leaves nothing behind for later tests.
        qunsetenv("KORVALE_API_URL");
        QCOMPARE(ApiClient::configuredBaseUrl().scheme(), QStringLiteral("https"));
        QCOMPARE(ApiClient::configuredBaseUrl().path(), QStringLiteral("/gestion/api"));
    }
};

static RegisterTest<TestApiClient> registerTestApiClient;
#include "test_api_client.moc"
