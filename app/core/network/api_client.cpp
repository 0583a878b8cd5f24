#include "core/network/api_client.h"

#include "core/network/api_error.h"
#include "core/network/estado_servidor.h"
#include "core/network/nombre_archivo_multipart.h"
#include "core/state/app_scope.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QTimer>
#include <QCoroFuture>
#include <QCoroNetworkReply>

namespace {
// What a download left behind, written on the download thread before its
// future finishes and read on the UI thread after.
struct ResultadoDescarga {
    bool terminada = false;
    bool connectTimedOut = false;
    QVariant status;
    QString errorString;
    QByteArray body;
};

// Connect time-out: from the socket starting to connect until the request is
// sent. When it runs out, marcar() is called and the reply aborted.
QTimer* vigilarConexion(QNetworkReply* reply, std::chrono::milliseconds timeout, std::function<void()> marcar)
{
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(timeout);
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, timer, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::requestSent, timer, &QTimer::stop);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, marcar = std::move(marcar)] {
        marcar();
        reply->abort();
    });
    return timer;
}

// The body of a finished reply, or the error it stands for: no status (or a
// connect time-out) is no reply; a status outside 2xx carries the decoded body.
QByteArray cuerpoOError(const QVariant& status, bool connectTimedOut, const QString& errorString, QByteArray body)
{
    if (!status.isValid() || connectTimedOut)
        throw ApiError::noReply(connectTimedOut ? QStringLiteral("tiempo de conexión agotado") : errorString);
    const int code = status.toInt();
    if (code < 200 || code > 299) throw ApiError::withReply(code, decodeJsonBody(body));
    return body;
}
}  // namespace

// Counts a call while its caller waits for the reply.
struct ApiClient::EnCurso {
    ApiClient& client;
    explicit EnCurso(ApiClient& c) : client(c) { ++client.enCurso_; }
    ~EnCurso() { --client.enCurso_; }
    EnCurso(const EnCurso&) = delete;
    EnCurso& operator=(const EnCurso&) = delete;
};

// The thread that receives getBytes replies, with its own network manager.
struct ApiClient::Descargas {
    QThread hilo;
    QObject* contexto = nullptr;  // lives on hilo; parent of the manager and its replies

    Descargas()
    {
        hilo.setObjectName(QStringLiteral("korvale-descargas"));
        contexto = new QObject();
        contexto->moveToThread(&hilo);
        hilo.start();
    }
    ~Descargas()
    {
        // Replies still running go with their manager; their callers get "no reply".
        QObject* c = contexto;
        QThread* h = &hilo;
        QMetaObject::invokeMethod(
            c,
            [c, h] {
                delete c;
                h->quit();
            },
            Qt::QueuedConnection);
        hilo.wait();
    }

    // Aborts the replies running on the thread; their futures finish.
    void abortar()
    {
        QObject* c = contexto;
        QMetaObject::invokeMethod(
            c,
            [c] {
                for (QNetworkReply* reply : c->findChildren<QNetworkReply*>())
                    if (!reply->isFinished()) reply->abort();
            },
            Qt::QueuedConnection);
    }

    // Starts req on the thread; the future finishes once r is complete (or the
    // reply was dropped, leaving r->terminada false).
    QFuture<void> iniciar(const QNetworkRequest& req, std::chrono::milliseconds connectTimeout,
                          const std::shared_ptr<ResultadoDescarga>& r)
    {
        auto promise = std::make_shared<QPromise<void>>();
        QFuture<void> future = promise->future();
        promise->start();
        QObject* c = contexto;
        QMetaObject::invokeMethod(
            c,
            [c, req, connectTimeout, r, promise] {
                auto* nam = c->findChild<QNetworkAccessManager*>(QString(), Qt::FindDirectChildrenOnly);
                if (!nam) nam = new QNetworkAccessManager(c);
                QNetworkReply* reply = nam->get(req);
                QTimer* connectTimer = vigilarConexion(reply, connectTimeout, [r] { r->connectTimedOut = true; });
                QObject::connect(reply, &QIODevice::readyRead, reply, [reply, r] { r->body.append(reply->readAll()); });
                // The promise lives as long as this connection: if the reply is
                // deleted unfinished, the future still finishes (cancelled).
                QObject::connect(reply, &QNetworkReply::finished, reply, [reply, connectTimer, r, promise] {
                    connectTimer->stop();
                    if (reply->isOpen()) r->body.append(reply->readAll());
                    r->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                    r->errorString = reply->errorString();
                    r->terminada = true;
                    promise->finish();
                    reply->deleteLater();
                });
            },
            Qt::QueuedConnection);
        return future;
    }
};

ApiClient::ApiClient(QUrl baseUrl, ApiTimeouts timeouts)
    : baseUrl_(std::move(baseUrl)), timeouts_(timeouts), nam_(std::make_unique<QNetworkAccessManager>()),
      estado_(std::make_unique<EstadoServidor>(timeouts.sondeo, [this] { sondear(); }))
{
    // Keep the base without a trailing slash so that paths ("/ventas") append cleanly.
    QString p = baseUrl_.path();
    while (p.endsWith(QLatin1Char('/'))) p.chop(1);
    baseUrl_.setPath(p);
}

ApiClient::~ApiClient()
{
    // The check's reply goes with the manager; its handler is tied to the state.
    estado_.reset();
}

void ApiClient::sinEsperarSiNoResponde() const
{
    if (!estado_->responde()) throw ApiError::noReply(QStringLiteral("el servidor no responde"));
}

void ApiClient::cancelarEnCurso()
{
    cancelado_ = true;
    // Aborting a reply resumes its caller at once, which may end other replies.
    QList<QPointer<QNetworkReply>> replies;
    for (QNetworkReply* reply : nam_->findChildren<QNetworkReply*>()) replies << reply;
    for (const QPointer<QNetworkReply>& reply : replies)
        if (reply && !reply->isFinished()) reply->abort();
    if (descargas_) descargas_->abortar();
}

void ApiClient::sondear()
{
    if (cancelado_) return;
    QNetworkRequest req = request(QStringLiteral("/app-version"), {}, {});
    req.setTransferTimeout(static_cast<int>(timeouts_.sondeo.count()));
    QNetworkReply* reply = nam_->get(req);
    EstadoServidor* estado = estado_.get();
    QObject::connect(reply, &QNetworkReply::finished, estado, [reply, estado] {
        reply->deleteLater();
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) estado->registrarRespuesta();
        else estado->sondeoSinRespuesta();
    });
}

std::unique_ptr<ApiClient> ApiClient::create(AppScope& scope)
{
    return std::make_unique<ApiClient>(scope.apiBaseUrl());
}

QUrl ApiClient::configuredBaseUrl()
{
    const QByteArray fromEnv = qgetenv("KORVALE_API_URL");
    if (!fromEnv.isEmpty()) return QUrl(QString::fromUtf8(fromEnv));
    return QUrl(QStringLiteral("https://%1/gestion/api").arg(QStringLiteral(KORVALE_API_HOST)));
}

void ApiClient::setToken(const std::optional<QString>& token)
{
    token_ = token;
}

namespace {
QByteArray codificarCampos(const QueryParams& campos)
{
    QByteArray q;
    for (const auto& [key, value] : campos) {
        if (!q.isEmpty()) q += '&';
        q += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return q;
}
}  // namespace

QUrl ApiClient::urlFor(const QString& path, const QueryParams& query) const
{
    // The path is already made of encoded segments (see ruta::segmento); keep it
    // as given so an encoded "/" inside an identifier stays one segment.
    QString full = baseUrl_.toString(QUrl::FullyEncoded) + path;
    if (!query.isEmpty()) full += QLatin1Char('?') + QString::fromLatin1(codificarCampos(query));
    return QUrl::fromEncoded(full.toLatin1(), QUrl::StrictMode);
}

QNetworkRequest ApiClient::request(const QString& path, const QueryParams& query, const HeaderList& headers) const
{
    if (cancelado_) throw ApiError::noReply(QStringLiteral("la aplicación se está cerrando"));
    QNetworkRequest req(urlFor(path, query));
    req.setRawHeader("Accept", "application/json");
    if (token_) req.setRawHeader("Authorization", "Bearer " + token_->toUtf8());
    for (const auto& [name, value] : headers) req.setRawHeader(name, value);
    req.setTransferTimeout(static_cast<int>(timeouts_.receive.count()));
    return req;
}

QJsonValue decodeJsonBody(const QByteArray& bytes)
{
    if (bytes.trimmed().isEmpty()) return QJsonValue(QJsonValue::Null);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    if (doc.isObject()) return doc.object();
    if (doc.isArray()) return doc.array();
    return QJsonValue(QJsonValue::Undefined);
}

QCoro::Task<QByteArray> ApiClient::finish(QNetworkReply* reply)
{
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(reply, [](QNetworkReply* r) { r->deleteLater(); });

    auto connectTimedOut = std::make_shared<bool>(false);
    QTimer* connectTimer = vigilarConexion(reply, timeouts_.connect, [connectTimedOut] { *connectTimedOut = true; });

    const EnCurso enCurso(*this);
    if (!reply->isFinished()) co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));
    connectTimer->stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !*connectTimedOut) estado_->registrarRespuesta();
    else estado_->registrarSinRespuesta();
    QByteArray bytes = cuerpoOError(status, *connectTimedOut, reply->errorString(),
                                    status.isValid() ? reply->readAll() : QByteArray());
    co_return bytes;
}

QCoro::Task<QJsonValue> ApiClient::sendJson(QByteArray verb, QString path, QJsonValue body, QueryParams query,
                                            HeaderList headers)
{
    QNetworkRequest req = request(path, query, headers);
    QByteArray data;
    if (!body.isUndefined()) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        data = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                              : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    }
    QNetworkReply* reply
        = (verb == "GET" && data.isEmpty()) ? nam_->get(req) : nam_->sendCustomRequest(req, verb, data);
    const QByteArray bytes = co_await finish(reply);
    const QJsonValue decoded = decodeJsonBody(bytes);
    if (decoded.isUndefined()) throw ParseError(QStringLiteral("La respuesta del servidor no se pudo leer."));
    co_return decoded;
}

QCoro::Task<QJsonValue> ApiClient::get(QString path, QueryParams query, HeaderList headers)
{
    QByteArray verb("GET");
    QJsonValue none(QJsonValue::Undefined);
    QJsonValue reply
        = co_await sendJson(std::move(verb), std::move(path), std::move(none), std::move(query), std::move(headers));
    co_return reply;
}

QCoro::Task<QJsonValue> ApiClient::post(QString path, QJsonValue body, QueryParams query, HeaderList headers)
{
    QByteArray verb("POST");
    QJsonValue reply
        = co_await sendJson(std::move(verb), std::move(path), std::move(body), std::move(query), std::move(headers));
    co_return reply;
}

QCoro::Task<QJsonValue> ApiClient::put(QString path, QJsonValue body, QueryParams query, HeaderList headers)
{
    QByteArray verb("PUT");
    QJsonValue reply
        = co_await sendJson(std::move(verb), std::move(path), std::move(body), std::move(query), std::move(headers));
    co_return reply;
}

QCoro::Task<QJsonValue> ApiClient::del(QString path, QJsonValue body, QueryParams query, HeaderList headers)
{
    QByteArray verb("DELETE");
    QJsonValue reply
        = co_await sendJson(std::move(verb), std::move(path), std::move(body), std::move(query), std::move(headers));
    co_return reply;
}

QCoro::Task<QJsonValue> ApiClient::postForm(QString path, QueryParams fields, HeaderList headers)
{
    QNetworkRequest req = request(path, {}, headers);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = nam_->post(req, codificarCampos(fields));
    const QByteArray bytes = co_await finish(reply);
    const QJsonValue decoded = decodeJsonBody(bytes);
    if (decoded.isUndefined()) throw ParseError(QStringLiteral("La respuesta del servidor no se pudo leer."));
    co_return decoded;
}

QCoro::Task<QJsonValue> ApiClient::postMultipart(QString path, QList<MultipartField> fields, HeaderList headers)
{
    QNetworkRequest req = request(path, {}, headers);
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const MultipartField& f : fields) {
        QHttpPart part;
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(f.name);
        // The chosen file's name is cleaned so it cannot break the part header.
        if (!f.fileName.isEmpty())
            disposition += QStringLiteral("; filename=\"%1\"").arg(nombreArchivoMultipart(f.fileName));
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        if (!f.contentType.isEmpty()) part.setHeader(QNetworkRequest::ContentTypeHeader, f.contentType);
        part.setBody(f.data);
        multi->append(part);
    }
    QNetworkReply* reply = nam_->post(req, multi);
    multi->setParent(reply);
    const QByteArray bytes = co_await finish(reply);
    const QJsonValue decoded = decodeJsonBody(bytes);
    if (decoded.isUndefined()) throw ParseError(QStringLiteral("La respuesta del servidor no se pudo leer."));
    co_return decoded;
}

QCoro::Task<QByteArray> ApiClient::getBytes(QString path, QueryParams query, HeaderList headers)
{
    const QNetworkRequest req = request(path, query, headers);
    if (!descargas_) descargas_ = std::make_unique<Descargas>();
    auto r = std::make_shared<ResultadoDescarga>();
    QFuture<void> fin = descargas_->iniciar(req, timeouts_.connect, r);
    const std::weak_ptr<int> vivo = vida_;
    ++enCurso_;  // not a guard: the client may be gone when this resumes
    co_await fin;
    if (vivo.expired()) throw ApiError::noReply(QStringLiteral("solicitud cancelada"));
    --enCurso_;
    if (!r->terminada) throw ApiError::noReply(QStringLiteral("solicitud cancelada"));
    if (r->status.isValid() && !r->connectTimedOut) estado_->registrarRespuesta();
    else estado_->registrarSinRespuesta();
    QByteArray bytes = cuerpoOError(r->status, r->connectTimedOut, r->errorString, std::move(r->body));
    co_return bytes;
}
