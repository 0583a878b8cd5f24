#pragma once
// The one HTTP client through which every API service reaches the server.
// Calls are coroutines awaited on the UI thread; several may be in flight.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QCoroTask>

#include "core/state/trabajo_en_curso.h"

#include <chrono>
#include <memory>
#include <optional>

class EstadoServidor;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class AppScope;

// Query parameters in order. Values are percent-encoded when sent ('+' too).
using QueryParams = QList<QPair<QString, QString>>;
// Extra headers for one call (for example "X-Tablet-Token").
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct ApiTimeouts {
    // From the socket starting to connect until the request has been sent.
    std::chrono::milliseconds connect{8000};
    // Longest wait without receiving anything.
    std::chrono::milliseconds receive{15000};
    // While the server does not answer: time between two light checks, and
    // the longest a check waits for its reply.
    std::chrono::milliseconds sondeo{5000};
};

// One part of a multipart/form-data upload: a plain field, or a file when
// fileName is set.
struct MultipartField {
    QString name;
    QByteArray data;
    QString fileName;
    QByteArray contentType;
};

class ApiClient : public TrabajoEnCurso {
public:
    explicit ApiClient(QUrl baseUrl, ApiTimeouts timeouts = {});
    ~ApiClient() override;
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    // Built lazily by the application scope with the configured base URL.
    static std::unique_ptr<ApiClient> create(AppScope& scope);

    // The base URL from the build setting, overridden by KORVALE_API_URL.
    static QUrl configuredBaseUrl();

    const QUrl& baseUrl() const { return baseUrl_; }
    const ApiTimeouts& timeouts() const { return timeouts_; }

    // A token sets "Authorization: Bearer <token>" for calls started afterwards;
    // none removes the header.
    void setToken(const std::optional<QString>& token);
    bool hasToken() const { return token_.has_value(); }

    // JSON calls: the reply body decoded (object, array, or null when empty).
    // Failures throw ApiError; a 2xx reply that is not JSON throws ParseError.
    QCoro::Task<QJsonValue> get(QString path, QueryParams query = QueryParams(), HeaderList headers = HeaderList());
    QCoro::Task<QJsonValue> post(QString path, QJsonValue body = QJsonValue(QJsonValue::Undefined),
                                 QueryParams query = QueryParams(), HeaderList headers = HeaderList());
    QCoro::Task<QJsonValue> put(QString path, QJsonValue body = QJsonValue(QJsonValue::Undefined),
                                QueryParams query = QueryParams(), HeaderList headers = HeaderList());
    QCoro::Task<QJsonValue> del(QString path, QJsonValue body = QJsonValue(QJsonValue::Undefined),
                                QueryParams query = QueryParams(), HeaderList headers = HeaderList());
    // application/x-www-form-urlencoded POST of the fields in order, each
    // percent-encoded like a query value.
    QCoro::Task<QJsonValue> postForm(QString path, QueryParams fields, HeaderList headers = HeaderList());
    // multipart/form-data POST.
    QCoro::Task<QJsonValue> postMultipart(QString path, QList<MultipartField> fields,
                                          HeaderList headers = HeaderList());
    // GET returning the raw bytes of a 2xx reply (file downloads, the sync
    // pull). The request runs on a thread of its own, so receiving a large
    // body never holds the UI thread; the same headers and time-outs apply.
    QCoro::Task<QByteArray> getBytes(QString path, QueryParams query = QueryParams(),
                                     HeaderList headers = HeaderList());

    // Whether the server answers, as the last calls found it (see
    // estado_servidor.h): every call reports its end to it.
    EstadoServidor& estadoServidor() { return *estado_; }
    // Called first by the calls that have an offline path: while the server
    // is known not to answer, throws ApiError::noReply at once and sends
    // nothing, so the caller takes its offline path without waiting.
    void sinEsperarSiNoResponde() const;

    // The full URL of a path under the base, with the query encoded.
    QUrl urlFor(const QString& path, const QueryParams& query = {}) const;

    // Calls whose callers still wait for the reply.
    bool hayEnCurso() const override { return enCurso_ > 0; }
    // The application ends: aborts every request in flight (their callers
    // resume with "no reply", while everything they may touch still exists)
    // and refuses the calls started afterwards the same way, sending nothing.
    void cancelarEnCurso() override;

private:
    struct Descargas;
    struct EnCurso;
    QNetworkRequest request(const QString& path, const QueryParams& query, const HeaderList& headers) const;
    QCoro::Task<QByteArray> finish(QNetworkReply* reply);
    // One light check of the server (GET /app-version, any reply counts).
    void sondear();
    QCoro::Task<QJsonValue> sendJson(QByteArray verb, QString path, QJsonValue body, QueryParams query,
                                     HeaderList headers);

    QUrl baseUrl_;
    ApiTimeouts timeouts_;
    std::optional<QString> token_;
    std::unique_ptr<QNetworkAccessManager> nam_;
    std::unique_ptr<Descargas> descargas_;  // started at the first getBytes
    std::unique_ptr<EstadoServidor> estado_;
    int enCurso_ = 0;
    bool cancelado_ = false;
    // Expires with the client: a download finishing on its thread resumes its
    // caller after the client may have gone.
    std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};

// Decodes a reply body: empty gives null; otherwise a JSON object or array.
// Returns undefined when the bytes are not JSON.
QJsonValue decodeJsonBody(const QByteArray& bytes);
