#include "support/scripted_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QTimer>

namespace {
const QString kApiPrefix = QStringLiteral("/gestion/api");

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    default: return "OTHER";
    }
}
}  // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    const QByteArray lower = name.toLower();
    for (const auto& [k, v] : headers)
        if (k == lower) return v;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    const QByteArray lower = name.toLower();
    for (const auto& [k, v] : headers)
        if (k == lower) return true;
    return false;
}

QJsonValue RecordedRequest::json() const
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) return doc.object();
    if (doc.isArray()) return doc.array();
    return QJsonValue(QJsonValue::Undefined);
}

QString RecordedRequest::apiPath() const
{
    return path.startsWith(kApiPrefix) ? path.mid(kApiPrefix.size()) : path;
}

ScriptedReply ScriptedReply::json(int status, const QJsonValue& body)
{
    ScriptedReply r;
    r.status = status;
    if (body.isObject()) r.body = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray()) r.body = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    return r;
}

ScriptedReply ScriptedReply::raw(int status, QByteArray body, QByteArray contentType)
{
    ScriptedReply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

ScriptedReply ScriptedReply::drop()
{
    ScriptedReply r;
    r.kind = Kind::Drop;
    return r;
}

ScriptedReply ScriptedReply::hang()
{
    ScriptedReply r;
    r.kind = Kind::Hang;
    return r;
}

ScriptedServer::ScriptedServer(QObject* parent) : QAbstractHttpServer(parent)
{
    port_ = listen(QHostAddress::LocalHost, 0);
}

ScriptedServer::~ScriptedServer()
{
    for (auto& s : hanging_)
        if (s) s->abort();
}

QUrl ScriptedServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(kApiPrefix));
}

QString ScriptedServer::keyOf(const QByteArray& method, const QString& apiPath)
{
    return QString::fromLatin1(method) + QLatin1Char(' ') + apiPath;
}

void ScriptedServer::enqueue(const QByteArray& method, const QString& apiPath, ScriptedReply reply)
{
    scripts_[keyOf(method, apiPath)].queue.push_back(std::move(reply));
}

void ScriptedServer::always(const QByteArray& method, const QString& apiPath, ScriptedReply reply)
{
    scripts_[keyOf(method, apiPath)].sticky = std::move(reply);
}

QList<RecordedRequest> ScriptedServer::requestsTo(const QString& apiPath) const
{
    QList<RecordedRequest> out;
    for (const auto& r : requests_)
        if (r.apiPath() == apiPath) out.push_back(r);
    return out;
}

bool ScriptedServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    RecordedRequest rec;
    rec.method = methodName(request.method());
    rec.path = request.url().path(QUrl::FullyEncoded);
    rec.query = request.url().query(QUrl::FullyEncoded);
    for (const auto& [k, v] : request.headers()) rec.headers.push_back({k.toLower(), v});
    rec.body = request.body();
    requests_.push_back(rec);

    ScriptedReply reply = fallback_;
    // A script for the path with this exact query comes before one for the path.
    auto it = rec.query.isEmpty() ? scripts_.end()
                                  : scripts_.find(keyOf(rec.method, rec.apiPath() + QLatin1Char('?') + rec.query));
    if (it == scripts_.end()) it = scripts_.find(keyOf(rec.method, rec.apiPath()));
    if (it != scripts_.end()) {
        if (!it->queue.empty()) {
            reply = it->queue.front();
            it->queue.pop_front();
        } else if (it->sticky) {
            reply = *it->sticky;
        }
    }

    Q_EMIT requestReceived();
    switch (reply.kind) {
    case ScriptedReply::Kind::Drop: socket->abort(); return true;
    case ScriptedReply::Kind::Hang: hanging_.push_back(socket); return true;
    case ScriptedReply::Kind::Reply: break;
    }
    auto respond = [request = &request, socket, reply]() {
        QHttpServerResponder responder = makeResponder(*request, socket);
        responder.write(reply.body, reply.contentType, static_cast<QHttpServerResponder::StatusCode>(reply.status));
    };
    if (reply.delayMs <= 0) {
        respond();
    } else {
        // The request object does not outlive this call; answer with a raw reply later.
        QPointer<QTcpSocket> s(socket);
        QTimer::singleShot(reply.delayMs, this, [s, reply] {
            if (!s) return;
            QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: " + reply.contentType
                + "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
            s->write(out);
        });
    }
    return true;
}

void ScriptedServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
