// The realtime client against a scripted WebSocket peer and a scripted
// authorisation endpoint: the address it connects to, the authorisation and
// subscription on the wire, which events reach the caller, keeping the
// connection alive, reconnecting with growing delays, and the debug log.

#include "core/network/api_client.h"
#include "core/realtime/realtime_config.h"
#include "core/realtime/reverb_client.h"
#include "support/scripted_server.h"
#include "support/scripted_ws_peer.h"
#include "support/test_registry.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUrlQuery>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The bearer token passed to conectarASesion; elLogNoLlevaSecretos checks that no captured log
// line contains it.
const QString kToken = QStringLiteral("tok-secreto-123");
// The value the scripted authorisation endpoint returns; the client must copy it unchanged into
// the subscribe frame, and its signature part must never be logged.
const QString kAuth = QStringLiteral("quintavelmorasdupfenx52:firma-secreta-456");
// The private channel the tests expect for session S1; events on any other channel must not be
// delivered.
const QString kCanal = QStringLiteral("private-sesion-pos.S1");

// Every message Qt logs while a test runs.
QStringList* capturados = nullptr;
// The handler in place before init; cleanup restores it so that capturing never outlives one test.
QtMessageHandler anterior = nullptr;
// Records the text only while capturados points at a test's list. Type and context are ignored, so
// debug lines and warnings are captured alike.
void capturar(QtMsgType, const QMessageLogContext&, const QString& texto)
{
    if (capturados) capturados->append(texto);
}

// Builds a server frame. An empty canal leaves the channel key out entirely, which is how tests
// send channel-less events.
QJsonObject evento(const QString& nombre, const QJsonValue& datos, const QString& canal = kCanal)
{
    QJsonObject frame{{"event", nombre}, {"data", datos}};
    if (!canal.isEmpty()) frame.insert("channel", canal);
    return frame;
}

// The scan event as the server sends it: data is the payload serialised to compact JSON text
// rather than an object, so the client has to parse that string a second time.
QJsonObject codigo(const QString& texto, const QString& canal = kCanal)
{
    return evento("codigo.escaneado",
                  QString::fromUtf8(QJsonDocument(QJsonObject{{"codigo", texto}}).toJson(QJsonDocument::Compact)),
                  canal);
}

// Short retry delays keep the backoff tests fast: starting at 4 ms and doubling, the 16 ms cap is
// reached on the third delayed retry (4, 8, 16).
RealtimeTimeouts rapidos()
{
    RealtimeTimeouts t;
    t.reintentoInicial = 4ms;
    t.reintentoMaximo = 16ms;
    return t;
}

// A client wired to a scripted peer (the realtime endpoint) and a scripted
// HTTP server (the API with "/broadcasting/auth").
struct Banco {
    // Declared before api and client, so the server and the peer are built first and their URL and
    // port are valid when the client is constructed.
    ScriptedServer http;
    ScriptedWsPeer peer;
    ApiClient api{http.baseUrl()};
    ReverbClient client;
    QStringList codigos;

    // The client is given the peer's port, so it connects to the scripted peer. The auth endpoint
    // answers 200 with kAuth until a test installs another reply.
    explicit Banco(RealtimeTimeouts tiempos = rapidos())
        : client(api, RealtimeConfig::desdeBaseUrl(http.baseUrl()).conPuertoDePrueba(peer.port()), tiempos)
    {
        http.always("POST", "/broadcasting/auth", ScriptedReply::json(200, QJsonObject{{"auth", kAuth}}));
    }
    // A test may end with an authorisation in flight: it ends while the client exists.
    ~Banco()
    {
        // Runs in the destructor body, so api and client still exist while the in-flight
        // authorisation is finished.
        terminarEnCurso([this] { return std::vector<TrabajoEnCurso*>{&api}; });
    }

    void conectar(const QString& sesion = QStringLiteral("S1"))
    {
        // Each delivered code is appended to codigos, which the tests compare against what the
        // peer sent.
        client.conectarASesion([this](const QString& c) { codigos.append(c); }, sesion, kToken);
    }

    // Waits for the subscription on connection i and confirms it.
    bool suscribir(int i, const QString& canal = kCanal)
    {
        // Fails if connection i never opens or never sends a subscribe frame; the caller's QVERIFY
        // then fails.
        if (!QTest::qWaitFor([&] { return peer.count() > i && !peer.framesNamed(i, "pusher:subscribe").isEmpty(); }))
            return false;
        // The client waits for this confirmation on the channel before suscripto() turns true.
        peer.confirm(i, canal);
        return QTest::qWaitFor([&] { return client.suscripto(); });
    }
};

// Turns the first argument of each reintentoProgramado emission into text, so a whole delay
// sequence compares as one list, e.g. {"0","4","8","16"}.
QStringList delays(const QSignalSpy& spy)
{
    QStringList out;
    for (const auto& args : spy) out.append(QString::number(args.at(0).toLongLong()));
    return out;
}

}  // namespace

class TestRealtime : public QObject {
    Q_OBJECT

    QStringList log_;

private Q_SLOTS:
    void init()
    {
        log_.clear();
        capturados = &log_;
        // qInstallMessageHandler returns the handler it replaces, which is kept in anterior for
        // cleanup.
        anterior = qInstallMessageHandler(capturar);
    }

    void cleanup()
    {
        qInstallMessageHandler(anterior);
        capturados = nullptr;
    }

    // The realtime address follows the API base. https gives wss on port 443 whatever the base's
    // port, with the host lower-cased; http gives ws on port 8080 on the same host. Every row
    // expects the same query: protocol 7, the client name, the build version and flash=false.
    void configuracionPorBase_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        const QString query = QStringLiteral("?protocol=7&client=korvale-desktop&version=%1&flash=false")
                                  .arg(QStringLiteral(KORVALE_VERSION));
        QTest::newRow("https: producción") << "https://api.korvale.com.ar/gestion/api"
                                           << "wss://api.korvale.com.ar:443/app/quintavelmorasdupfenx52" + query;
        QTest::newRow("https con otro puerto") << "HTTPS://Api.Ejemplo.com:8443/gestion/api"
                                               << "wss://api.ejemplo.com:443/app/quintavelmorasdupfenx52" + query;
        QTest::newRow("http: servidor de prueba") << "http://127.0.0.1:8000/gestion/api"
                                                  << "ws://127.0.0.1:8080/app/quintavelmorasdupfenx52" + query;
        QTest::newRow("http sin puerto") << "http://localhost/gestion/api"
                                         << "ws://localhost:8080/app/quintavelmorasdupfenx52" + query;
    }

    void configuracionPorBase()
    {
        QFETCH(QString, base);
        QFETCH(QString, url);
        // Pins the app key, so a change to it fails here as well as in the URLs.
        QCOMPARE(kRealtimeAppKey, QStringLiteral("quintavelmorasdupfenx52"));
        const RealtimeConfig config = RealtimeConfig::desdeBaseUrl(QUrl(base));
        QCOMPARE(config.urlDeConexion().toString(QUrl::FullyEncoded), url);
        QCOMPARE(config.produccion, base.startsWith("https", Qt::CaseInsensitive));
    }

    // The address the peer sees, the authorisation request and the
    // subscription frame, exactly.
    void autorizacionYSuscripcion()
    {
        Banco b;
        b.conectar();
        QVERIFY(b.suscribir(0));

        // The peer must see the fixed app path and exactly this query, with nothing added.
        const QUrl url = b.peer.at(0).url;
        QCOMPARE(url.path(), QStringLiteral("/app/quintavelmorasdupfenx52"));
        QCOMPARE(url.query(QUrl::FullyEncoded),
                 QStringLiteral("protocol=7&client=korvale-desktop&version=%1&flash=false")
                     .arg(QStringLiteral(KORVALE_VERSION)));

        // Exactly one authorisation request is expected. The POST goes under the base path,
        // carries the bearer token, and sends a form body with the socket id the peer assigned to
        // this connection and the channel name.
        const auto auths = b.http.requestsTo("/broadcasting/auth");
        QCOMPARE(auths.size(), 1);
        const RecordedRequest& r = auths.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/gestion/api/broadcasting/auth"));
        QCOMPARE(r.query, QString());
        QCOMPARE(r.header("Authorization"), "Bearer " + kToken.toUtf8());
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(r.body, QByteArray("socket_id=1.1&channel_name=private-sesion-pos.S1"));

        const auto subs = b.peer.framesNamed(0, "pusher:subscribe");
        QCOMPARE(subs.size(), 1);
        QCOMPARE(
            subs.first(),
            (QJsonObject{{"event", "pusher:subscribe"}, {"data", QJsonObject{{"auth", kAuth}, {"channel", kCanal}}}}));
        // The subscribe frame is the only frame the peer received on this connection.
        QCOMPARE(b.peer.at(0).recibidos.size(), 1);

        // A clean connect and subscribe must log exactly these two lines and nothing else.
        QCOMPARE(log_,
                 (QStringList{"ReverbClient: connect() completó para sesión S1",
                              "ReverbClient: conexión establecida, suscribiendo al canal S1"}));
    }

    // A frame reaches the caller only when it is a codigo.escaneado event on the subscribed
    // channel and its codigo is a non-empty string; the string is passed on untouched, spaces
    // included. The data may be JSON text or an object. Every other row is dropped: another
    // channel, no channel, a client- event, another event, invalid or array data, and a frame that
    // is not JSON.
    void eventosEntregadosOIgnorados_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QStringList>("entregados");
        const auto texto = [](const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson()); };
        QTest::newRow("data como texto JSON") << texto(codigo("7791234567890")) << QStringList{"7791234567890"};
        QTest::newRow("data como objeto")
            << texto(evento("codigo.escaneado", QJsonObject{{"codigo", " ABC-1 "}})) << QStringList{" ABC-1 "};
        QTest::newRow("otro canal") << texto(codigo("111", "private-sesion-pos.OTRA")) << QStringList{};
        QTest::newRow("sin canal") << texto(codigo("111", QString())) << QStringList{};
        QTest::newRow("codigo vacío") << texto(codigo("")) << QStringList{};
        QTest::newRow("codigo no texto") << texto(evento("codigo.escaneado", QJsonObject{{"codigo", 779}}))
                                         << QStringList{};
        QTest::newRow("sin codigo") << texto(evento("codigo.escaneado", QJsonObject{{"otro", "1"}})) << QStringList{};
        QTest::newRow("data JSON inválido") << texto(evento("codigo.escaneado", "{\"codigo\": \"1\"")) << QStringList{};
        QTest::newRow("data lista") << texto(evento("codigo.escaneado", "[\"1\"]")) << QStringList{};
        QTest::newRow("evento de cliente")
            << texto(evento("client-codigo.escaneado", QJsonObject{{"codigo", "1"}})) << QStringList{};
        QTest::newRow("otro evento") << texto(evento("articulo.actualizado", QJsonObject{{"codigo", "1"}}))
                                     << QStringList{};
        QTest::newRow("marco que no es JSON") << QStringLiteral("codigo.escaneado 1") << QStringList{};
    }

    void eventosEntregadosOIgnorados()
    {
        QFETCH(QString, frame);
        QFETCH(QStringList, entregados);
        Banco b;
        b.conectar();
        QVERIFY(b.suscribir(0));

        // The FIN code sent after each frame shows the frame was dealt with and the connection
        // survived it. Comparing the whole list then proves nothing else was delivered.
        b.peer.sendRaw(0, frame);
        b.peer.send(0, codigo("FIN"));
        QTRY_VERIFY(b.codigos.contains("FIN"));
        QCOMPARE(b.codigos, entregados + QStringList{"FIN"});
        QVERIFY(log_.contains("ReverbClient: evento recibido: {\"codigo\":\"FIN\"}"));
    }

    void codigosEnOrden()
    {
        Banco b;
        b.conectar();
        QVERIFY(b.suscribir(0));
        QStringList enviados;
        // Fifty codes sent back to back, 7790000 to 7790049, must all arrive and in the order
        // sent.
        for (int i = 0; i < 50; ++i) {
            enviados.append(QString::number(7790000 + i));
            b.peer.send(0, codigo(enviados.last()));
        }
        QTRY_COMPARE(b.codigos, enviados);
    }

    void pingDelServidorRespondido()
    {
        Banco b;
        b.conectar();
        QVERIFY(b.suscribir(0));
        b.peer.send(0, QJsonObject{{"event", "pusher:ping"}, {"data", QJsonObject{}}});
        // A server ping must be answered by exactly one pong with empty data.
        QTRY_COMPARE(b.peer.framesNamed(0, "pusher:pong").size(), 1);
        QCOMPARE(b.peer.framesNamed(0, "pusher:pong").first(),
                 (QJsonObject{{"event", "pusher:pong"}, {"data", QJsonObject{}}}));
    }

    // After the activity time-out of silence the client pings; an answer keeps
    // the connection, none within the pong wait ends it and it reconnects.
    void silencioPingYPeerMudo()
    {
        // With 40 ms of allowed silence and 40 ms to wait for a pong, three or more answered pings
        // keep connection 0 the only one. Once the peer stops answering, the pong wait closes it
        // and a second connection is made.
        RealtimeTimeouts t = rapidos();
        t.actividadMaxima = 40ms;
        t.esperaPong = 40ms;
        Banco b(t);
        b.peer.answerPings = true;
        b.conectar();
        QVERIFY(b.suscribir(0));

        QTRY_VERIFY(b.peer.framesNamed(0, "pusher:ping").size() >= 3);
        QCOMPARE(b.peer.framesNamed(0, "pusher:ping").first(),
                 (QJsonObject{{"event", "pusher:ping"}, {"data", QJsonObject{}}}));
        QCOMPARE(b.peer.count(), 1);

        // No answer to the next ping: a dead connection.
        b.peer.answerPings = false;
        QTRY_VERIFY(b.peer.at(0).cerrada);
        QTRY_COMPARE(b.peer.count(), 2);
        QVERIFY(log_.contains("ReverbClient: error de conexión: el servidor no respondió al ping"));
        b.peer.answerPings = true;
        // The new connection, index 1, must authorise and subscribe again once the peer answers
        // pings.
        QVERIFY(b.suscribir(1));
    }

    // The server suggests a shorter activity time-out than the client's.
    void actividadDelServidorMasCorta()
    {
        // The client alone would wait an hour, but the peer announces 1 s, so a ping within the 5
        // s wait can only come from using the shorter time-out.
        RealtimeTimeouts t = rapidos();
        t.actividadMaxima = 3600s;
        Banco b(t);
        b.peer.activityTimeoutS = 1;
        b.conectar();
        QVERIFY(b.suscribir(0));
        QTRY_COMPARE_WITH_TIMEOUT(b.peer.framesNamed(0, "pusher:ping").size(), 1, 5000);
    }

    void caidaReconexionYResuscripcion()
    {
        Banco b;
        // Records each delay the client schedules before a reconnection attempt.
        QSignalSpy reintentos(&b.client, &ReverbClient::reintentoProgramado);
        b.conectar();
        QVERIFY(b.suscribir(0));
        b.peer.send(0, codigo("A"));
        QTRY_COMPARE(b.codigos, QStringList{"A"});

        // A drop after a working subscription is retried at once: the only delay recorded is 0.
        b.peer.close(0);
        QVERIFY(b.suscribir(1));
        QCOMPARE(delays(reintentos), QStringList{"0"});
        const auto auths = b.http.requestsTo("/broadcasting/auth");
        QCOMPARE(auths.size(), 2);
        // The second authorisation carries connection 2's socket id, so a new signature is asked
        // for instead of reusing the first one.
        QCOMPARE(auths.at(1).body, QByteArray("socket_id=2.2&channel_name=private-sesion-pos.S1"));
        QCOMPARE(b.peer.framesNamed(1, "pusher:subscribe").first().value("data").toObject().value("channel"),
                 QJsonValue(kCanal));

        b.peer.send(1, codigo("B"));
        QTRY_COMPARE(b.codigos, (QStringList{"A", "B"}));
        QCOMPARE(log_.count("ReverbClient: conexión establecida, suscribiendo al canal S1"), 2);
        // The log shows two subscription lines, one per connection, and a single error line for
        // the drop.
        QCOMPARE(log_.filter("ReverbClient: error de conexión: ").size(), 1);
    }

    // Fault fix: retries against a server that refuses back off (at once,
    // then doubling to the cap) instead of spinning, and a successful
    // subscription starts the count again.
    void reintentosCrecenContraUnServidorQueRechaza()
    {
        Banco b;
        // With the peer refusing every attempt, the delays under rapidos() go 0, then 4, 8 and 16
        // ms by doubling, and stay at the 16 ms cap.
        b.peer.refuse = true;
        QSignalSpy reintentos(&b.client, &ReverbClient::reintentoProgramado);
        b.conectar();
        // At least seven delays are collected before comparing, so the cap is seen four times.
        QTRY_VERIFY(reintentos.size() >= 7);
        QCOMPARE(delays(reintentos).mid(0, 7), (QStringList{"0", "4", "8", "16", "16", "16", "16"}));

        // The next connection the peer accepts is greeted and subscribes.
        b.peer.refuse = false;
        // Connection indices start at zero, so peer.count() is the index of the next connection.
        QVERIFY(b.suscribir(b.peer.count()));
        reintentos.clear();
        // A successful subscription restarts the count, so this drop is retried with delay 0
        // rather than 16.
        b.peer.close(b.peer.count() - 1);
        QTRY_COMPARE(reintentos.size(), 1);
        QCOMPARE(reintentos.first().at(0).toLongLong(), 0LL);
    }

    void reintentosCrecenSinNadaQueEscuche()
    {
        // Listening on port 0 and closing again yields a local port that nothing listens on, so
        // each connection attempt is refused at the socket.
        QTcpServer libre;
        QVERIFY(libre.listen(QHostAddress::LocalHost, 0));
        const quint16 puerto = libre.serverPort();
        libre.close();

        ScriptedServer http;
        ApiClient api(http.baseUrl());
        ReverbClient client(api, RealtimeConfig::desdeBaseUrl(http.baseUrl()).conPuertoDePrueba(puerto), rapidos());
        QSignalSpy reintentos(&client, &ReverbClient::reintentoProgramado);
        client.conectarASesion([](const QString&) {}, "S1", kToken);
        QTRY_VERIFY(reintentos.size() >= 5);
        QCOMPARE(delays(reintentos).mid(0, 5), (QStringList{"0", "4", "8", "16", "16"}));
        // Ends the retry loop while the client still exists.
        client.desconectar();
    }

    // Fault fix: an authorisation endpoint that refuses (an expired token)
    // fails every time; the retries back off the same way.
    void reintentosCrecenContraUnaAutorizacionRechazada()
    {
        Banco b;
        // Every authorisation now fails with 403. The peer accepts connections, but no subscribe
        // frame may be sent and no code delivered, while retries back off 0, 4, 8, 16, 16.
        b.http.always("POST", "/broadcasting/auth",
                      ScriptedReply::json(403, QJsonObject{{"message", "Token " + kToken + " vencido"}}));
        QSignalSpy reintentos(&b.client, &ReverbClient::reintentoProgramado);
        b.conectar();
        QTRY_VERIFY(reintentos.size() >= 5);
        QCOMPARE(delays(reintentos).mid(0, 5), (QStringList{"0", "4", "8", "16", "16"}));
        for (int i = 0; i < b.peer.count(); ++i) QVERIFY(b.peer.framesNamed(i, "pusher:subscribe").isEmpty());
        QVERIFY(b.codigos.isEmpty());
        QVERIFY(log_.contains("ReverbClient: error de conexión: autorización del canal rechazada (HTTP 403)"));
    }

    // A protocol error from the server (a refused subscription) is a
    // connection error: logged, then a new connection.
    void errorDelProtocoloReconecta()
    {
        Banco b;
        b.conectar();
        // Waits for the subscribe frame without confirming it, so the error arrives while the
        // subscription is still pending.
        QTRY_VERIFY(!b.peer.framesNamed(0, "pusher:subscribe").isEmpty());
        b.peer.send(0,
                    QJsonObject{{"event", "pusher:error"},
                                {"data", QJsonObject{{"code", 4009}, {"message", "Connection is unauthorized"}}}});
        QVERIFY(b.suscribir(1));
        // With a numeric code, the number appears in the logged line; compare the null code in
        // elLogNoLlevaSecretos, where it is left out.
        QVERIFY(log_.contains("ReverbClient: error de conexión: pusher:error 4009: Connection is unauthorized"));
    }

    // Nothing reaches the caller after desconectar, even a code already on the
    // wire, and nothing reconnects.
    void nadaDespuesDeDesconectar()
    {
        Banco b;
        QSignalSpy reintentos(&b.client, &ReverbClient::reintentoProgramado);
        // The handler disconnects inside the first delivery, so B, already sent by the peer, must
        // be dropped.
        b.client.conectarASesion(
            [&b](const QString& c) {
                b.codigos.append(c);
                b.client.desconectar();
            },
            "S1", kToken);
        QVERIFY(b.suscribir(0));
        b.peer.send(0, codigo("A"));
        b.peer.send(0, codigo("B"));
        QTRY_VERIFY(b.peer.at(0).cerrada);
        QCOMPARE(b.codigos, QStringList{"A"});
        QVERIFY(!b.client.activo());
        // The close the client makes itself is followed by neither a retry nor a second
        // connection.
        QCOMPARE(reintentos.size(), 0);
        QCOMPARE(b.peer.count(), 1);

        b.client.desconectar();  // again: harmless
    }

    // Fault fix: connecting again closes the first connection; the first
    // session's handler gets nothing more and the orphan does not reconnect.
    void segundoConectarCierraElPrimero()
    {
        Banco b;
        QStringList primeros;
        // The first session's handler writes to primeros; the second conectar uses Banco's
        // handler, which writes to codigos.
        b.client.conectarASesion([&](const QString& c) { primeros.append(c); }, "S1", kToken);
        QVERIFY(b.suscribir(0));

        b.conectar("S2");
        QTRY_VERIFY(b.peer.at(0).cerrada);
        // The S2 subscription is confirmed on its own channel name.
        QVERIFY(b.suscribir(1, "private-sesion-pos.S2"));
        b.peer.send(1, codigo("X", "private-sesion-pos.S2"));
        // Y is on S1's channel but arrives on the S2 connection; it must be dropped, and the S1
        // handler must stay empty.
        b.peer.send(1, codigo("Y", kCanal));
        QTRY_COMPARE(b.codigos, QStringList{"X"});
        QVERIFY(primeros.isEmpty());
        // Only two connections: the closed first connection did not reconnect on its own.
        QCOMPARE(b.peer.count(), 2);
        QCOMPARE(b.http.requestsTo("/broadcasting/auth").at(1).body,
                 QByteArray("socket_id=2.2&channel_name=private-sesion-pos.S2"));
    }

    // The bearer token and the channel signature never reach the log, even
    // when the server's texts echo them.
    void elLogNoLlevaSecretos()
    {
        // Produces each kind of log line in turn: connect, subscription, a received event, a
        // protocol error whose message echoes both secrets, and an authorisation failure whose
        // body echoes the token.
        Banco b;
        b.conectar();
        QVERIFY(b.suscribir(0));
        b.peer.send(0, codigo("779"));
        QTRY_COMPARE(b.codigos, QStringList{"779"});
        b.peer.send(0,
                    QJsonObject{{"event", "pusher:error"},
                                {"data",
                                 QJsonObject{{"code", QJsonValue::Null},
                                             {"message", "Invalid signature: got " + kAuth + " for " + kToken}}}});
        QVERIFY(b.suscribir(1));
        // The reply is replaced before the close, so the authorisation made on reconnecting fails
        // with 401.
        b.http.always("POST", "/broadcasting/auth",
                      ScriptedReply::json(401, QJsonObject{{"message", "Bearer " + kToken}}));
        b.peer.close(1);
        QTRY_VERIFY(log_.contains("ReverbClient: error de conexión: autorización del canal rechazada (HTTP 401)"));
        b.client.desconectar();

        QVERIFY(!log_.filter("ReverbClient: connect() completó para sesión S1").isEmpty());
        QVERIFY(!log_.filter("ReverbClient: conexión establecida, suscribiendo al canal S1").isEmpty());
        QVERIFY(!log_.filter("ReverbClient: evento recibido: ").isEmpty());
        // Secrets inside the server's message are replaced by [oculto] rather than the whole line
        // being dropped; with a null code, no number appears in the line.
        QVERIFY(log_.contains(
            "ReverbClient: error de conexión: pusher:error: Invalid signature: got [oculto] for [oculto]"));
        // Every captured line is searched for the token and for the signature part of kAuth, and
        // any line that fails is printed.
        for (const QString& linea : std::as_const(log_)) {
            QVERIFY2(!linea.contains(kToken), qPrintable(linea));
            QVERIFY2(!linea.contains("firma-secreta-456"), qPrintable(linea));
        }
    }
};

static RegisterTest<TestRealtime> registro;

#include "test_realtime.moc"
