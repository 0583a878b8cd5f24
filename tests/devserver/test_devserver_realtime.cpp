// The demo server's pairing sessions and realtime endpoint, spoken to over
// HTTP with the app's ApiClient and over WebSocket with a plain QWebSocket:
// sessions and their validity, the channel authorisation, the protocol
// (connection notice, ping, signed subscriptions, refused client events and
// errors), the phone stand-in and the signed HTTP events API.

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/realtime/reverb_client.h"
#include "support/coro_test.h"
#include "support/demo_server_process.h"
#include "support/test_registry.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebSocket>
#include <QtTest>

#include <memory>

namespace {

// The app key from the build macro. It is the default in wsUrl, the auth_key of the events API,
// and the prefix of every "key:signature" auth value.
const QString kKey = QStringLiteral(KORVALE_REALTIME_KEY);
// Passed with --realtime-secret so the test can compute the expected signatures itself.
const QString kSecret = QStringLiteral("secreto-de-prueba");
// Goes into the events API path as /apps/<id>/events.
const QString kAppId = QStringLiteral("app-prueba");

// HMAC-SHA256 of texto under secreto, as lowercase hex. It signs "socket_id:channel" for channel
// auth and "POST\npath\nquery" for the events API.
QString firma(const QString& secreto, const QString& texto)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(texto.toUtf8(), secreto.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The status a call ends with: 200 family as 200, the error status otherwise.
int estado(QCoro::Task<QJsonValue> llamada)
{
    // runTask either yields the value or throws. Only ApiError is turned into its status; any
    // other exception still fails the test.
    try {
        runTask(std::move(llamada));
        return 200;
    } catch (const ApiError& e) {
        return e.status();
    }
}

// One statement on a data file through the sqlite3 command; its output, trimmed.
QString consultar(const QString& archivo, const QString& sql)
{
    // Returns a marker instead of the output when sqlite3 cannot finish within 30 s or exits
    // non-zero. An UPDATE prints nothing, so its success reads as an empty string.
    QProcess sqlite;
    sqlite.start("sqlite3", {archivo, sql});
    if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0) return QStringLiteral("(falló sqlite3)");
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

// A reply that is not an object gives an empty QJsonObject; an ApiError thrown by runTask
// propagates.
QJsonObject objeto(QCoro::Task<QJsonValue> llamada)
{
    return runTask(std::move(llamada)).toObject();
}

// One WebSocket client of the realtime endpoint that keeps every frame it got.
class Socket {
public:
    // The handlers are connected before open, so even the first frame is kept. Text that is not a
    // JSON object is stored as an empty object.
    explicit Socket(const QUrl& url)
    {
        QObject::connect(&ws_, &QWebSocket::textMessageReceived, [this](const QString& text) {
            frames.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QObject::connect(&ws_, &QWebSocket::disconnected, [this] { cerrado = true; });
        ws_.open(url);
    }

    void send(const QJsonObject& frame) { ws_.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson())); }
    void sendRaw(const QString& text) { ws_.sendTextMessage(text); }

    // Waits for the next frame after the ones already read.
    QJsonObject siguiente()
    {
        // Waits up to 10 s. On timeout it returns an empty object and does not advance leidos_, so
        // the next call waits for the same frame again.
        if (!QTest::qWaitFor([this] { return frames.size() > leidos_; }, 10000)) return {};
        return frames.at(leidos_++);
    }
    // Consumes the next unread frame. The notice's data is a JSON string that has to be parsed
    // again to reach socket_id; any other first frame gives an empty id.
    QString socketId()
    {
        const QJsonObject aviso = siguiente();
        if (aviso.value("event") != QJsonValue("pusher:connection_established")) return {};
        return QJsonDocument::fromJson(aviso.value("data").toString().toUtf8()).object().value("socket_id").toString();
    }
    QWebSocket& ws() { return ws_; }

    // Every frame received, read or not; apiDeEventosFirmada counts them to show that no extra
    // event arrived.
    QList<QJsonObject> frames;
    bool cerrado = false;

private:
    QWebSocket ws_;
    // Index of the next frame siguiente() returns.
    qsizetype leidos_ = 0;
};

// Here data is sent as an object; the server's own events carry data as a string.
QJsonObject subscribe(const QString& channel, const QString& auth)
{
    return {{"event", "pusher:subscribe"}, {"data", QJsonObject{{"channel", channel}, {"auth", auth}}}};
}

}  // namespace

// All slots share one server and one data file in dir_. sesionVencidaYReinicio restarts the server
// on that file and replaces the three clients.
class TestDevServerRealtime : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<DemoServerProcess> server_;
    std::unique_ptr<ApiClient> atlas_;  // owner of Gimnasio Atlas
    std::unique_ptr<ApiClient> norte_;  // owner of Fuerza Norte
    std::unique_ptr<ApiClient> anonimo_;

    // A fixed secret and app id let the test sign channels and events itself.
    QStringList argumentos() const { return {"--realtime-secret", kSecret, "--realtime-app-id", kAppId}; }

    // Destroys the old server before starting a new one on the same file; reset true starts from
    // seeded data. The two-gym user logs in twice: first to list its tenants, then with Fuerza
    // Norte's tenant_id to get a token bound to that gym.
    void arrancar(bool reset)
    {
        server_.reset();
        server_ = std::make_unique<DemoServerProcess>(dir_.filePath("demo.sqlite"), 0, reset, argumentos());
        QVERIFY(server_->base().isValid());
        QVERIFY(server_->puertoWs() != 0);
        atlas_ = std::make_unique<ApiClient>(server_->base());
        norte_ = std::make_unique<ApiClient>(server_->base());
        anonimo_ = std::make_unique<ApiClient>(server_->base());
        const QJsonObject login{{"email", "duenio@korvale.demo"}, {"password", "demo1234"}};
        atlas_->setToken(objeto(anonimo_->post("/login", login)).value("token").toString());
        const QJsonObject dos{{"email", "dosgimnasios@korvale.demo"}, {"password", "demo1234"}};
        QString norteId;
        for (const QJsonValue& t : objeto(anonimo_->post("/login", dos)).value("tenants").toArray())
            if (t["nombre_comercio"] == QJsonValue("Fuerza Norte")) norteId = t["id"].toString();
        QJsonObject conGimnasio = dos;
        conGimnasio.insert("tenant_id", norteId);
        norte_->setToken(objeto(anonimo_->post("/login", conGimnasio)).value("token").toString());
    }

    // An empty protocol omits the query item entirely, which the "sin protocolo" row of
    // conexionesRechazadas relies on.
    QUrl wsUrl(const QString& key = QStringLiteral(KORVALE_REALTIME_KEY), const QString& protocol = "7") const
    {
        QUrl url(QStringLiteral("ws://127.0.0.1:%1/app/%2").arg(server_->puertoWs()).arg(key));
        QUrlQuery q;
        if (!protocol.isEmpty()) q.addQueryItem("protocol", protocol);
        q.addQueryItem("client", "prueba");
        q.addQueryItem("version", "1");
        q.addQueryItem("flash", "false");
        url.setQuery(q);
        return url;
    }

    QJsonObject autorizar(ApiClient& api, const QString& socketId, const QString& channel)
    {
        // A form POST carrying socket_id and channel_name, as a browser's auth request does; the
        // reply's auth value goes into subscribe().
        return objeto(api.postForm("/broadcasting/auth", {{"socket_id", socketId}, {"channel_name", channel}}));
    }

    // A signed call of the events API, as the protocol's server SDKs make it.
    int publicarFirmado(const QJsonObject& body, const QString& secreto = kSecret, qint64 desfasaje = 0,
                        const QByteArray& md5Distinto = {})
    {
        // The body is compacted once so that the MD5 and the sent bytes are the same.
        const QByteArray cuerpo = QJsonDocument(body).toJson(QJsonDocument::Compact);
        const QString path = "/apps/" + kAppId + "/events";
        // A non-empty md5Distinto replaces the body's real MD5 to test a mismatch.
        const QString md5 = md5Distinto.isEmpty()
            ? QString::fromLatin1(QCryptographicHash::hash(cuerpo, QCryptographicHash::Md5).toHex())
            : QString::fromLatin1(md5Distinto);
        // The signed string is "POST\n" + path + "\n" + query. desfasaje shifts the timestamp in
        // seconds, so -3600 makes it one hour old.
        const QString query = QStringLiteral("auth_key=%1&auth_timestamp=%2&auth_version=1.0&body_md5=%3")
                                  .arg(kKey)
                                  .arg(QDateTime::currentSecsSinceEpoch() + desfasaje)
                                  .arg(md5);
        const QString sig = firma(secreto, "POST\n" + path + "\n" + query);
        QNetworkAccessManager nam;
        // Sent as plain HTTP to the WebSocket port. auth_signature is appended after the signed
        // query and is not part of it.
        QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2?%3&auth_signature=%4")
                                     .arg(server_->puertoWs())
                                     .arg(path, query, sig)));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        std::unique_ptr<QNetworkReply> reply(nam.post(req, cuerpo));
        QSignalSpy fin(reply.get(), &QNetworkReply::finished);
        // If the reply has not finished after 10 s it carries no status attribute, and the call
        // returns 0.
        if (!reply->isFinished()) fin.wait(10000);
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

private Q_SLOTS:
    // Starts from seeded data.
    void initTestCase() { arrancar(true); }

    void sesionesYEmparejamiento()
    {
        const QJsonObject sesion = objeto(atlas_->post("/sesiones-pos"));
        const QString id = sesion.value("id").toString();
        const QString token = sesion.value("pairing_token").toString();
        QVERIFY(!id.isEmpty());
        // Every POST makes a new session, whose pairing token is at least 32 characters and whose
        // expiry falls at the end of today in local time.
        QVERIFY(token.size() >= 32);
        const QDateTime expira = QDateTime::fromString(sesion.value("expira_en").toString(), Qt::ISODateWithMs);
        QCOMPARE(expira.toLocalTime().date(), QDate::currentDate());
        QCOMPARE(expira.toLocalTime().time(), QTime(23, 59, 59, 999));

        const QJsonObject otra = objeto(atlas_->post("/sesiones-pos"));
        QVERIFY(otra.value("id") != sesion.value("id"));
        QVERIFY(otra.value("pairing_token") != sesion.value("pairing_token"));

        QCOMPARE(objeto(atlas_->post("/sesiones-pos/parear", QJsonObject{{"pairing_token", token}})).value("id"),
                 QJsonValue(id));
        QCOMPARE(estado(atlas_->post("/sesiones-pos/parear", QJsonObject{{"pairing_token", "no-existe"}})), 404);
        // Norte's owner cannot pair with Atlas's token and gets 404, the same as an unknown token.
        QCOMPARE(estado(norte_->post("/sesiones-pos/parear", QJsonObject{{"pairing_token", token}})), 404);
        QCOMPARE(estado(atlas_->post("/sesiones-pos/parear", QJsonObject{})), 422);
        QCOMPARE(estado(anonimo_->post("/sesiones-pos")), 401);
        QCOMPARE(estado(anonimo_->post("/sesiones-pos/parear", QJsonObject{{"pairing_token", token}})), 401);
    }

    // Fault fix: the authorisation needs a bearer token and a valid session of
    // that token's gym; it answers only the signature, never the secret.
    void autorizacionDelCanal()
    {
        const QString id = objeto(atlas_->post("/sesiones-pos")).value("id").toString();
        const QString canal = "private-sesion-pos." + id;
        const QJsonObject ok = autorizar(*atlas_, "123.456", canal);
        // The expected auth is computed by the test from kSecret and "123.456:" plus the channel;
        // the reply holds only that field.
        QCOMPARE(ok, (QJsonObject{{"auth", kKey + ":" + firma(kSecret, "123.456:" + canal)}}));

        const QueryParams campos{{"socket_id", "123.456"}, {"channel_name", canal}};
        QCOMPARE(estado(anonimo_->postForm("/broadcasting/auth", campos)), 401);
        // Norte's owner is logged in, but the session belongs to Atlas, so the answer is 403.
        QCOMPARE(estado(norte_->postForm("/broadcasting/auth", campos)), 403);
        QCOMPARE(estado(atlas_->postForm("/broadcasting/auth",
                                         {{"socket_id", "123.456"}, {"channel_name", "private-sesion-pos.nada"}})),
                 403);
        QCOMPARE(estado(atlas_->postForm("/broadcasting/auth",
                                         {{"socket_id", "123.456"}, {"channel_name", "private-otro-canal"}})),
                 403);
        // A socket_id without the digits.digits shape is refused with 422, before any channel
        // check.
        QCOMPARE(estado(atlas_->postForm("/broadcasting/auth", {{"socket_id", "abc"}, {"channel_name", canal}})), 422);
    }

    void protocolo()
    {
        Socket s(wsUrl());
        const QJsonObject aviso = s.siguiente();
        QCOMPARE(aviso.value("event").toString(), QStringLiteral("pusher:connection_established"));
        QVERIFY(aviso.value("data").isString());
        const QJsonObject datos = QJsonDocument::fromJson(aviso.value("data").toString().toUtf8()).object();
        // socket_id has the shape digits.digits, for example "123.456".
        QVERIFY(QRegularExpression("^\\d+\\.\\d+$").match(datos.value("socket_id").toString()).hasMatch());
        QCOMPARE(datos.value("activity_timeout").toInt(), 30);

        s.send({{"event", "pusher:ping"}, {"data", QJsonObject{}}});
        QCOMPARE(s.siguiente(), (QJsonObject{{"event", "pusher:pong"}, {"data", QJsonObject{}}}));

        // Text that is not JSON gets an error frame; it does not close the socket.
        s.sendRaw("no es json");
        QCOMPARE(s.siguiente().value("event").toString(), QStringLiteral("pusher:error"));

        // A private channel needs the signature of this socket id.
        const QString canal = "private-sesion-pos." + objeto(atlas_->post("/sesiones-pos")).value("id").toString();
        // The signature is made for socket id "1.1" rather than this socket's id, so the
        // subscription is refused with code 4009 and the socket stays open.
        s.send(subscribe(canal, kKey + ":" + firma(kSecret, "1.1:" + canal)));
        const QJsonObject rechazo = s.siguiente();
        QCOMPARE(rechazo.value("event").toString(), QStringLiteral("pusher:error"));
        QCOMPARE(rechazo.value("data").toObject().value("code").toInt(), 4009);
        QVERIFY(!s.cerrado);

        const QString publico = QStringLiteral("canal-publico");
        // A channel without the private- prefix subscribes with no auth; the success frame carries
        // data as the string "{}".
        s.send(subscribe(publico, {}));
        QCOMPARE(
            s.siguiente(),
            (QJsonObject{{"event", "pusher_internal:subscription_succeeded"}, {"channel", publico}, {"data", "{}"}}));
    }

    void conexionesRechazadas_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<int>("code");
        // Each row expects an error frame with its code, and then the server closing the socket.
        QTest::newRow("otra clave") << "otra-clave"
                                    << "7" << 4001;
        QTest::newRow("sin protocolo") << QString(KORVALE_REALTIME_KEY) << "" << 4007;
        QTest::newRow("protocolo viejo") << QString(KORVALE_REALTIME_KEY) << "4" << 4007;
    }

    void conexionesRechazadas()
    {
        QFETCH(QString, key);
        QFETCH(QString, protocol);
        QFETCH(int, code);
        Socket s(wsUrl(key, protocol));
        const QJsonObject error = s.siguiente();
        QCOMPARE(error.value("event").toString(), QStringLiteral("pusher:error"));
        QCOMPARE(error.value("data").toObject().value("code").toInt(), code);
        // QTRY_VERIFY waits for the disconnected signal to set cerrado.
        QTRY_VERIFY(s.cerrado);
    }

    // The phone stand-in relays a code on the session's channel; events sent
    // by clients never reach anyone (fault fix).
    void celularYEventosDeCliente()
    {
        const QJsonObject sesion = objeto(atlas_->post("/sesiones-pos"));
        const QString canal = "private-sesion-pos." + sesion.value("id").toString();
        Socket escucha(wsUrl());
        const QString sid = escucha.socketId();
        escucha.send(subscribe(canal, autorizar(*atlas_, sid, canal).value("auth").toString()));
        QCOMPARE(escucha.siguiente().value("event").toString(),
                 QStringLiteral("pusher_internal:subscription_succeeded"));

        // The intruder holds a valid subscription of its own, so the refused client event is about
        // the event itself and not about access.
        Socket intruso(wsUrl());
        const QString sid2 = intruso.socketId();
        intruso.send(subscribe(canal, autorizar(*atlas_, sid2, canal).value("auth").toString()));
        QCOMPARE(intruso.siguiente().value("event").toString(),
                 QStringLiteral("pusher_internal:subscription_succeeded"));
        intruso.send({{"event", "client-codigo.escaneado"}, {"channel", canal}, {"data", "{\"codigo\":\"666\"}"}});
        QCOMPARE(intruso.siguiente().value("event").toString(), QStringLiteral("pusher:error"));

        const QJsonObject enviado = objeto(anonimo_->post(
            "/celular/escanear", QJsonObject{{"pairing_token", sesion.value("pairing_token")}, {"codigo", " 779 1"}}));
        // entregado counts the two subscribed sockets. escucha's next frame is the relayed code,
        // which shows that the intruder's client event never reached it.
        QCOMPARE(enviado.value("entregado").toInt(), 2);
        // The code is relayed as sent, spaces included.
        QCOMPARE(escucha.siguiente(),
                 (QJsonObject{{"event", "codigo.escaneado"}, {"channel", canal}, {"data", "{\"codigo\":\" 779 1\"}"}}));

        QCOMPARE(estado(anonimo_->post("/celular/escanear", QJsonObject{{"pairing_token", "x"}, {"codigo", "1"}})),
                 404);
        QCOMPARE(estado(anonimo_->post("/celular/escanear",
                                       QJsonObject{{"pairing_token", sesion.value("pairing_token")}, {"codigo", ""}})),
                 422);
        QVERIFY(runTask(anonimo_->getBytes("/celular")).contains("Enviar código"));
    }

    void apiDeEventosFirmada()
    {
        Socket escucha(wsUrl());
        // Discards the connection notice and the subscription success, so the next frame read must
        // be the published event.
        escucha.socketId();
        escucha.send(subscribe("canal-publico", {}));
        escucha.siguiente();
        const QJsonObject evento{{"name", "aviso"}, {"channels", QJsonArray{"canal-publico"}}, {"data", "{\"a\":1}"}};

        // A wrong secret, a timestamp one hour old and a mismatched MD5 are each refused with 401.
        QCOMPARE(publicarFirmado(evento, "otro-secreto"), 401);
        QCOMPARE(publicarFirmado(evento, kSecret, -3600), 401);
        QCOMPARE(publicarFirmado(evento, kSecret, 0, "0123456789abcdef0123456789abcdef"), 401);
        QCOMPARE(publicarFirmado(evento), 200);
        QCOMPARE(escucha.siguiente(),
                 (QJsonObject{{"event", "aviso"}, {"channel", "canal-publico"}, {"data", "{\"a\":1}"}}));
        // Three frames: the connection notice, the subscription success and aviso, so none of the
        // refused calls delivered anything.
        QCOMPARE(escucha.frames.size(), 3);
    }

    // A session past its end is refused everywhere; the data file (sessions
    // and secret) survives a restart.
    void sesionVencidaYReinicio()
    {
        const QJsonObject sesion = objeto(atlas_->post("/sesiones-pos"));
        const QString canal = "private-sesion-pos." + sesion.value("id").toString();
        // The server is stopped first so that sqlite3 can rewrite the session's expiry to a past
        // date in the data file.
        server_->detener();
        QCOMPARE(consultar(dir_.filePath("demo.sqlite"),
                           "UPDATE sesiones_pos SET expira_en = '2000-01-01T00:00:00.000Z' WHERE id = '"
                               + sesion.value("id").toString() + "'"),
                 QString());
        // The restart keeps the data file, so the session survives with its past expiry.
        arrancar(false);

        const QJsonObject token{{"pairing_token", sesion.value("pairing_token")}};
        // An expired session answers 410 where an unknown token answers 404; channel auth still
        // answers 403.
        QCOMPARE(estado(atlas_->post("/sesiones-pos/parear", token)), 410);
        QCOMPARE(estado(atlas_->postForm("/broadcasting/auth", {{"socket_id", "1.2"}, {"channel_name", canal}})), 403);
        QJsonObject escaneo = token;
        escaneo.insert("codigo", "1");
        QCOMPARE(estado(anonimo_->post("/celular/escanear", escaneo)), 410);
    }
};

// Without a secret option the server makes one per data file and keeps it there.
class TestDevServerRealtimeSecreto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Starts without the secret option. File a is served twice and b once, then the stored secrets
    // are read back with sqlite3.
    void secretoPorArchivo()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.sqlite");
        const QString b = dir.filePath("b.sqlite");
        // canal is filled on the first call and reused on the second, so both runs on file a sign
        // the same channel.
        const auto firmar = [](const DemoServerProcess& server, QString* canal) {
            ApiClient api(server.base());
            const QJsonObject login{{"email", "duenio@korvale.demo"}, {"password", "demo1234"}};
            api.setToken(runTask(api.post("/login", login)).toObject().value("token").toString());
            if (canal->isEmpty())
                *canal = "private-sesion-pos." + runTask(api.post("/sesiones-pos")).toObject().value("id").toString();
            return runTask(api.postForm("/broadcasting/auth", {{"socket_id", "1.1"}, {"channel_name", *canal}}))
                .toObject()
                .value("auth")
                .toString();
        };
        QString canal;
        QString primera;
        QString segunda;
        {
            // Each block ends its server before the next one opens the same file.
            DemoServerProcess server(a, 0, true);
            primera = firmar(server, &canal);
        }
        {
            DemoServerProcess server(a, 0, false);
            segunda = firmar(server, &canal);
        }
        {
            // File b is started only so that it writes its own secret.
            DemoServerProcess server(b, 0, true);
        }

        const QString secretoA = consultar(a, "SELECT valor FROM meta WHERE clave = 'realtime_secret'");
        const QString secretoB = consultar(b, "SELECT valor FROM meta WHERE clave = 'realtime_secret'");
        // A 64-character secret is stored. Its HMAC matches what the first run answered, and the
        // second run on the same file answers the same.
        QCOMPARE(secretoA.size(), 64);
        QVERIFY(secretoA != secretoB);
        QCOMPARE(primera, kKey + ":" + firma(secretoA, "1.1:" + canal));
        QCOMPARE(segunda, primera);
    }
};

// Our client against the demo server: codes from the phone stand-in arrive,
// and keep arriving after the server restarts on the same ports.
class TestDevServerRealtimeCliente : public QObject {
    Q_OBJECT

    static quint16 puertoLibre()
    {
        // Asks the system for a free local port and releases it when libre goes out of scope.
        QTcpServer libre;
        libre.listen(QHostAddress::LocalHost, 0);
        return libre.serverPort();
    }

private Q_SLOTS:
    void codigosAntesYDespuesDeReiniciar()
    {
        QTemporaryDir dir;
        // Fixed ports let the restarted server come back at the same addresses the client already
        // uses.
        const quint16 puerto = puertoLibre();
        const QStringList puertoWs{"--ws-port", QString::number(puertoLibre())};
        auto server = std::make_unique<DemoServerProcess>(dir.filePath("demo.sqlite"), puerto, true, puertoWs);
        QVERIFY(server->puertoWs() != 0);

        ApiClient api(server->base());
        const QJsonObject login{{"email", "duenio@korvale.demo"}, {"password", "demo1234"}};
        const QString token = runTask(api.post("/login", login)).toObject().value("token").toString();
        api.setToken(token);
        const QJsonObject sesion = runTask(api.post("/sesiones-pos")).toObject();

        // Short retry delays keep the reconnect after the restart quick.
        RealtimeTimeouts rapidos;
        rapidos.reintentoInicial = std::chrono::milliseconds(50);
        rapidos.reintentoMaximo = std::chrono::milliseconds(200);
        ReverbClient client(api, RealtimeConfig::desdeBaseUrl(server->base()).conPuertoDePrueba(server->puertoWs()),
                            rapidos);
        QSignalSpy suscripciones(&client, &ReverbClient::suscripcionConfirmada);
        QStringList codigos;
        // Each code the client receives is appended in arrival order.
        client.conectarASesion([&](const QString& c) { codigos.append(c); }, sesion.value("id").toString(), token);
        // The first confirmed subscription is awaited before scanning, so the first code is not
        // sent before anyone listens.
        QTRY_COMPARE_WITH_TIMEOUT(suscripciones.size(), 1, 20000);

        const auto escanear = [&](const QString& codigo) {
            return runTask(api.post("/celular/escanear",
                                    QJsonObject{{"pairing_token", sesion.value("pairing_token")}, {"codigo", codigo}}));
        };
        escanear("7790000000011");
        QTRY_COMPARE(codigos, QStringList{"7790000000011"});

        server.reset();
        // Restarts on the same file and ports without reset, so the session and the token stay
        // valid. The second confirmation shows that the client resubscribed on its own.
        server = std::make_unique<DemoServerProcess>(dir.filePath("demo.sqlite"), puerto, false, puertoWs);
        QVERIFY(server->base().isValid());
        QTRY_COMPARE_WITH_TIMEOUT(suscripciones.size(), 2, 20000);
        escanear("7790000000028");
        QTRY_COMPARE(codigos, (QStringList{"7790000000011", "7790000000028"}));
        client.desconectar();
    }
};

static RegisterTest<TestDevServerRealtime> registro;
static RegisterTest<TestDevServerRealtimeCliente> registroCliente;
static RegisterTest<TestDevServerRealtimeSecreto> registroSecreto;

#include "test_devserver_realtime.moc"
