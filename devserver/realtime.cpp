/*
 * Runs a realtime server that speaks the Pusher Channels protocol, with WebSocket clients and an
 * HTTP events API. RealtimeServer, a QAbstractHttpServer, gets every request in handleRequest.
 * WebSocket upgrades are let through to aceptar, and POST /apps/<id>/events goes to eventos, which
 * checks an HMAC-SHA256 signature and then fans the event out through publicar. conexiones_ maps
 * each accepted socket to its Conexion (socket id and subscribed channels), and it is the state
 * that recibir, suscribir, publicar and cerrar share. Private channels require the token produced
 * by channelAuth, from the same key and secret the events API checks.
 */
#include "realtime.h"

#include "common.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <cstdlib>
#include <cstdio>

namespace devserver {

namespace {

// The "protocol" query parameter of a connection must be exactly "7".
constexpr int kProtocol = 7;
// auth_timestamp may differ from the server clock by at most this many seconds, either way.
constexpr qint64 kMaxClockSkewS = 600;
// A limit on the event's data, counted in UTF-8 bytes.
constexpr qsizetype kMaxEventData = 10 * 1024;
constexpr qsizetype kMaxChannels = 100;

// The "channel" key is left out when the channel is empty.
QJsonObject message(const QString& event, const QJsonValue& data, const QString& channel = {})
{
    QJsonObject out{{QStringLiteral("event"), event}, {QStringLiteral("data"), data}};
    if (!channel.isEmpty()) out.insert(QStringLiteral("channel"), channel);
    return out;
}

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Channel names of the protocol: letters, digits and _-=@,.; up to 200 characters.
bool validChannel(const QString& name)
{
    // An empty name fails, as does any character outside the set.
    static const QRegularExpression pattern(QStringLiteral(R"(^[A-Za-z0-9_\-=@,.;]{1,200}$)"));
    return pattern.match(name).hasMatch();
}

// "data" of a client message: an object, or JSON text holding one.
QJsonObject dataObject(const QJsonValue& data)
{
    // A string that does not hold a JSON object gives an empty object, so a later channel lookup
    // yields "".
    if (data.isObject()) return data.toObject();
    if (data.isString()) return QJsonDocument::fromJson(data.toString().toUtf8()).object();
    return {};
}

QByteArray hmacHex(const QString& secret, const QByteArray& text)
{
    // Lower-case hex of HMAC-SHA256 with the UTF-8 secret as key.
    return QMessageAuthenticationCode::hash(text, secret.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    default: return "Error";
    }
}

void writeResponse(QTcpSocket* socket, const Response& response)
{
    // Statuses not listed in reason get the phrase "Error".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    // An explicit Content-Length lets the client reuse the kept-alive connection for the next
    // request.
    head += "Cache-Control: no-store\r\nConnection: keep-alive\r\n\r\n";
    socket->write(head + response.body);
}

Response apiError(const QString& text, int status)
{
    return Response::json(QJsonObject{{QStringLiteral("error"), text}}, status);
}

}  // namespace

QString channelAuth(const RealtimeSettings& settings, const QString& socketId, const QString& channel)
{
    // Gives "key:hex". For socket "12.34" and channel "private-x", the signed text is
    // "12.34:private-x".
    return settings.key + QLatin1Char(':')
        + QString::fromLatin1(hmacHex(settings.secret, (socketId + QLatin1Char(':') + channel).toUtf8()));
}

RealtimeServer::RealtimeServer(RealtimeSettings settings, bool verbose, QObject* parent)
    : QAbstractHttpServer(parent), settings_(std::move(settings)), verbose_(verbose)
{
    // Upgrades that handleRequest passes through arrive here.
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &RealtimeServer::aceptar);
}

RealtimeServer::~RealtimeServer()
{
    // Keys are copied before deleting. Each socket is disconnected first, so its disconnected
    // signal cannot reach cerrar for a freed socket.
    const auto sockets = conexiones_.keys();
    for (QWebSocket* socket : sockets) {
        socket->disconnect(this);
        delete socket;
    }
}

quint16 RealtimeServer::listenLocal(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

// ---- WebSocket connections ---------------------------------------------------

void RealtimeServer::aceptar()
{
    while (hasPendingWebSocketConnections()) {
        // Ownership is released to the server as parent. disconnected is wired before the checks,
        // so rejected sockets are also cleaned up by cerrar.
        QWebSocket* socket = nextPendingWebSocketConnection().release();
        socket->setParent(this);
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { cerrar(socket); });

        const QUrl url = socket->requestUrl();
        const QUrlQuery query(url);
        const QString expectedPath = QStringLiteral("/app/") + settings_.key;
        // A rejected socket gets an error frame, then a close with the same code. It never enters
        // conexiones_, so recibir ignores anything it sends.
        if (url.path() != expectedPath) {
            enviarError(socket, 4001, QStringLiteral("Application does not exist"));
            socket->close(QWebSocketProtocol::CloseCode(4001), QStringLiteral("Application does not exist"));
            continue;
        }
        if (query.queryItemValue(QStringLiteral("protocol")) != QString::number(kProtocol)) {
            enviarError(socket, 4007, QStringLiteral("Unsupported protocol version"));
            socket->close(QWebSocketProtocol::CloseCode(4007), QStringLiteral("Unsupported protocol version"));
            continue;
        }

        Conexion conexion;
        conexion.socket = socket;
        QRandomGenerator* random = QRandomGenerator::system();
        // The id is "a.b", with each part between 1 and 999,999,999 from the system generator. It
        // feeds channelAuth and exceptSocketId.
        conexion.socketId
            = QStringLiteral("%1.%2").arg(random->bounded(1, 1'000'000'000)).arg(random->bounded(1, 1'000'000'000));
        conexiones_.insert(socket, conexion);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { recibir(socket, text); });
        const QJsonObject established{{QStringLiteral("socket_id"), conexion.socketId},
                                      {QStringLiteral("activity_timeout"), settings_.activityTimeoutS}};
        // The protocol carries this data as compact JSON text, not as an object.
        enviar(socket, message(QStringLiteral("pusher:connection_established"), compact(established)));
        if (verbose_) std::fprintf(stderr, "tiempo real: conexión %s\n", qPrintable(conexion.socketId));
    }
}

void RealtimeServer::cerrar(QWebSocket* socket)
{
    // Also reached for rejected sockets, which are not in the map.
    const auto it = conexiones_.find(socket);
    if (it != conexiones_.end()) {
        if (verbose_) std::fprintf(stderr, "tiempo real: cierre %s\n", qPrintable(it->socketId));
        conexiones_.erase(it);
    }
    socket->disconnect(this);
    // deleteLater is needed because this runs inside the socket's own signal.
    socket->deleteLater();
}

void RealtimeServer::recibir(QWebSocket* socket, const QString& text)
{
    const auto it = conexiones_.find(socket);
    // Messages from sockets not in the map are ignored.
    if (it == conexiones_.end()) return;
    Conexion& conexion = *it;

    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QString event = document.object().value(QLatin1String("event")).toString();
    // Invalid JSON, a non-object or a missing event gets an error with a null code, and the
    // connection stays open.
    if (!document.isObject() || event.isEmpty()) {
        enviarError(socket, QJsonValue::Null, QStringLiteral("Invalid message format"));
        return;
    }
    const QJsonValue data = document.object().value(QLatin1String("data"));

    if (event == QLatin1String("pusher:ping")) {
        enviar(socket, message(QStringLiteral("pusher:pong"), QJsonObject{}));
    } else if (event == QLatin1String("pusher:pong")) {
        // Activity only.
    } else if (event == QLatin1String("pusher:subscribe")) {
        suscribir(conexion, dataObject(data));
    } else if (event == QLatin1String("pusher:unsubscribe")) {
        // Unsubscribing from a channel not held does nothing, and no reply is sent.
        conexion.canales.remove(dataObject(data).value(QLatin1String("channel")).toString());
    } else if (event.startsWith(QLatin1String("client-"))) {
        // Clients never publish: a phone's codes come only through the API.
        enviarError(socket, QJsonValue::Null, QStringLiteral("Client events are not enabled"));
    } else {
        enviarError(socket, QJsonValue::Null, QStringLiteral("Unsupported event"));
    }
}

void RealtimeServer::suscribir(Conexion& conexion, const QJsonObject& datos)
{
    const QString channel = datos.value(QLatin1String("channel")).toString();
    if (!validChannel(channel)) {
        enviarError(conexion.socket, 4009, QStringLiteral("Invalid channel name"));
        return;
    }
    // Presence and encrypted channels are refused even when valid auth is given.
    if (channel.startsWith(QLatin1String("presence-")) || channel.startsWith(QLatin1String("private-encrypted-"))) {
        enviarError(conexion.socket, 4009, QStringLiteral("Channel type not supported"));
        return;
    }
    if (channel.startsWith(QLatin1String("private-"))) {
        // private- channels need exactly the channelAuth token for this connection's socket id,
        // compared in constant time. Other channels need no auth.
        const QByteArray expected = channelAuth(settings_, conexion.socketId, channel).toUtf8();
        const QByteArray given = datos.value(QLatin1String("auth")).toString().toUtf8();
        if (!equalInConstantTime(expected, given)) {
            enviarError(conexion.socket, 4009, QStringLiteral("Connection is unauthorized"));
            return;
        }
    }
    // The channels form a set, so subscribing again keeps one entry but still replies with
    // success.
    conexion.canales.insert(channel);
    enviar(conexion.socket,
           message(QStringLiteral("pusher_internal:subscription_succeeded"), QStringLiteral("{}"), channel));
}

int RealtimeServer::publicar(const QString& channel, const QString& event, const QString& data,
                             const QString& exceptSocketId)
{
    int sent = 0;
    // The frame is built once for every recipient, and data stays a JSON string.
    const QJsonObject frame = message(event, data, channel);
    for (const Conexion& conexion : std::as_const(conexiones_)) {
        // exceptSocketId skips one connection. An empty value matches none, since every socket id
        // is non-empty.
        if (!conexion.canales.contains(channel) || conexion.socketId == exceptSocketId) continue;
        enviar(conexion.socket, frame);
        ++sent;
    }
    return sent;
}

void RealtimeServer::enviar(QWebSocket* socket, const QJsonObject& mensaje)
{
    socket->sendTextMessage(compact(mensaje));
}

void RealtimeServer::enviarError(QWebSocket* socket, const QJsonValue& code, const QString& text)
{
    // The code is null for message-format errors and a 4xxx number for connection and subscription
    // errors.
    enviar(socket,
           message(QStringLiteral("pusher:error"),
                   QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), text}}));
}

// ---- HTTP events API ---------------------------------------------------------

bool RealtimeServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // A WebSocket handshake: accepted without writing anything, so that the
    // base class hands the untouched connection over (newWebSocketConnection).
    for (const auto& [name, value] : request.headers())
        if (name.compare("upgrade", Qt::CaseInsensitive) == 0 && value.compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
    // The captured segment is the app id. Any other path gets 404 before the method is looked at.
    static const QRegularExpression eventsPath(QStringLiteral(R"(^/apps/([^/]+)/events$)"));
    const auto match = eventsPath.match(request.url().path());
    Response response;
    if (!match.hasMatch()) response = apiError(QStringLiteral("Not found"), 404);
    else if (request.method() != QHttpServerRequest::Method::Post)
        response = apiError(QStringLiteral("Method not allowed"), 405);
    else response = eventos(request, match.captured(1));
    // The response is always written here and true returned, so the base class has nothing left to
    // answer.
    writeResponse(socket, response);
    if (verbose_) std::fprintf(stderr, "tiempo real: %s %d\n", qPrintable(request.url().path()), response.status);
    return true;
}

void RealtimeServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    // Any request the base class does not hand to handleRequest gets the same JSON 404.
    writeResponse(socket, apiError(QStringLiteral("Not found"), 404));
}

Response RealtimeServer::eventos(const QHttpServerRequest& request, const QString& appId)
{
    // Checks run in order: app id, signature, auth_key, body_md5, timestamp. The first failure is
    // the answer.
    if (appId != settings_.appId) return apiError(QStringLiteral("Unknown app"), 404);

    // The signature covers the method, the path and every query parameter
    // but itself, sorted by key, unescaped.
    const QUrlQuery query(request.url());
    // Keys are lower-cased, values fully decoded, and auth_signature is left out of the signed
    // text.
    QList<QPair<QString, QString>> params;
    QByteArray signature;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("auth_signature")) signature = value.toUtf8();
        else params.append({key.toLower(), value});
    }
    // Pairs sort by key, then by value.
    std::sort(params.begin(), params.end());
    QStringList joined;
    for (const auto& [key, value] : params) joined.append(key + QLatin1Char('=') + value);
    // For example,
    // "POST\n/apps/korvale/events\nauth_key=K&auth_timestamp=T&auth_version=1.0&body_md5=M".
    const QByteArray toSign = "POST\n" + request.url().path().toUtf8() + '\n' + joined.join(QLatin1Char('&')).toUtf8();
    // The signature is checked before auth_key, whose value is itself part of the signed text.
    if (!equalInConstantTime(hmacHex(settings_.secret, toSign), signature))
        return apiError(QStringLiteral("Invalid signature"), 401);
    if (query.queryItemValue(QStringLiteral("auth_key")) != settings_.key)
        return apiError(QStringLiteral("Unknown auth_key"), 401);
    const QByteArray md5 = QCryptographicHash::hash(request.body(), QCryptographicHash::Md5).toHex();
    // The client's body_md5 must be lower-case hex to match exactly.
    if (query.queryItemValue(QStringLiteral("body_md5")).toLatin1() != md5)
        return apiError(QStringLiteral("Invalid body_md5"), 401);
    bool ok = false;
    const qint64 timestamp = query.queryItemValue(QStringLiteral("auth_timestamp")).toLongLong(&ok);
    if (!ok || std::abs(QDateTime::currentSecsSinceEpoch() - timestamp) > kMaxClockSkewS)
        return apiError(QStringLiteral("Timestamp expired"), 401);

    // A body that is not a JSON object reads as empty and fails the check below with 400.
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    const QString name = body.value(QLatin1String("name")).toString();
    const QJsonValue data = body.value(QLatin1String("data"));
    QStringList channels;
    // A "channels" array takes precedence over a single "channel". Non-string entries become ""
    // and fail validChannel.
    if (body.value(QLatin1String("channels")).isArray()) {
        for (const QJsonValue& channel : body.value(QLatin1String("channels")).toArray())
            channels.append(channel.toString());
    } else if (body.value(QLatin1String("channel")).isString()) {
        channels.append(body.value(QLatin1String("channel")).toString());
    }
    if (name.isEmpty() || name.size() > 200 || !data.isString() || channels.isEmpty())
        return apiError(QStringLiteral("Expected name, data (text) and channels"), 400);
    // Data over 10,240 UTF-8 bytes gets 413.
    if (data.toString().toUtf8().size() > kMaxEventData) return apiError(QStringLiteral("Event data too large"), 413);
    if (channels.size() > kMaxChannels || !std::all_of(channels.begin(), channels.end(), validChannel))
        return apiError(QStringLiteral("Invalid channels"), 400);

    // socket_id names one subscriber that does not receive the event.
    const QString except = body.value(QLatin1String("socket_id")).toString();
    for (const QString& channel : std::as_const(channels)) publicar(channel, name, data.toString(), except);
    // Replies 200 with {} whether or not any connection received the event.
    return Response::json(QJsonObject{});
}

}  // namespace devserver
