// Request and reply values handed to the handlers of every area, the error
// that becomes a JSON error body, input validation with Spanish messages, and
// the paginated-list envelope.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <exception>
#include <optional>

namespace devserver {

// Who is calling: the user and the one business the bearer token is bound to.
struct Auth {
    QString userId;
    QString tenantId;
    QString tokenHash;
    QString rol;  // "admin_comercio" or "empleado"
    QStringList permisos;  // permission keys of an employee

    bool isAdmin() const { return rol == QLatin1String("admin_comercio"); }
    bool can(const QString& permission) const { return isAdmin() || permisos.contains(permission); }
};

// One file part of a multipart/form-data request. The file name is the
// client's and is never used to name anything on the server.
struct UploadedFile {
    QString field;
    QString fileName;
    QByteArray contentType;
    QByteArray data;
};

struct Request {
    QString method;  // "GET", "POST", ...
    QString path;  // relative to "/gestion/api", e.g. "/ventas/123"
    QStringList params;  // the "{}" segments of the matched route, in order
    QUrlQuery query;
    QJsonObject body;  // JSON body, or the text fields of a form
    QList<UploadedFile> files;  // file parts of a multipart form
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    Auth auth;

    QString param(int index) const { return params.value(index); }
    QString queryValue(const QString& key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
    // The first file part of that field, or nullptr.
    const UploadedFile* file(const QString& field) const
    {
        for (const UploadedFile& f : files)
            if (f.field == field) return &f;
        return nullptr;
    }
};

struct Response {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static Response json(const QJsonObject& object, int status = 200);
    static Response json(const QJsonArray& array, int status = 200);
    static Response html(const QString& page, int status = 200);
    static Response redirect(const QByteArray& location);
    static Response message(const QString& text, int status);
};

// Thrown by a handler; the router turns it into {"message": ..., "errors": {...}}.
class HttpError : public std::exception {
public:
    HttpError(int status, QString message, QJsonObject errors = {})
        : status_(status), message_(std::move(message)), errors_(std::move(errors))
    {
    }

    int status() const { return status_; }
    const QString& message() const { return message_; }
    const QJsonObject& errors() const { return errors_; }
    const char* what() const noexcept override { return "http error"; }

    Response toResponse() const;

    static HttpError notFound(const QString& message = QStringLiteral("No encontramos lo que buscás."))
    {
        return {404, message};
    }
    static HttpError forbidden() { return {403, QStringLiteral("No tenés permiso para hacer esto.")}; }
    // A 422 for one field.
    static HttpError invalid(const QString& field, const QString& message);

private:
    int status_;
    QString message_;
    QJsonObject errors_;
};

// Collects field errors from a JSON body; check() throws one 422 with all of
// them. Field names are the body's keys; messages are for the user.
class Validator {
public:
    explicit Validator(const QJsonObject& body) : body_(body) {}

    bool has(const QString& key) const { return body_.contains(key); }
    bool isNull(const QString& key) const { return !body_.contains(key) || body_.value(key).isNull(); }

    // Trimmed text; error when absent, not text or empty.
    QString requiredString(const QString& key, int maxLength = 255);
    // Trimmed text; nothing when absent, null or empty; error when not text.
    std::optional<QString> optionalString(const QString& key, int maxLength = 255);
    // Whole number in [min, max]; error when absent or not a whole number.
    qint64 requiredInteger(const QString& key, qint64 min, qint64 max);
    // Whole number or nothing (absent or null).
    std::optional<qint64> optionalInteger(const QString& key, qint64 min, qint64 max);
    // One of the allowed texts; error when absent or another value.
    QString requiredChoice(const QString& key, const QStringList& allowed);
    std::optional<QString> optionalChoice(const QString& key, const QStringList& allowed);
    // true/false (also 0/1); nothing when absent or null.
    std::optional<bool> optionalBool(const QString& key);
    // A date or date-time text; nothing when absent, null or empty.
    std::optional<QString> optionalDate(const QString& key);
    // E-mail address (trimmed) with a simple shape check.
    QString requiredEmail(const QString& key);
    std::optional<QString> optionalEmail(const QString& key);
    // A client-chosen identifier: text of 1..64 characters, or nothing.
    std::optional<QString> optionalId(const QString& key = QStringLiteral("id"));

    void add(const QString& key, const QString& message);
    bool hasErrors() const { return !errors_.isEmpty(); }
    const QJsonObject& errors() const { return errors_; }
    bool hasError(const QString& key) const { return errors_.contains(key); }
    void check() const;

    static QString label(const QString& key);

private:
    QJsonObject body_;
    QJsonObject errors_;
    QString firstMessage_;
};

// Reads a multipart/form-data body: text parts go to fields (UTF-8), parts
// with a file name to files. False when the body is not a readable form.
bool readMultipart(const QByteArray& body, const QByteArray& contentType, QJsonObject* fields,
                   QList<UploadedFile>* files);

// Page requested with "page" and "per_page".
struct Page {
    int page = 1;
    int perPage = 50;
    int offset() const { return (page - 1) * perPage; }
};
Page pageOf(const Request& request, int defaultPerPage = 50);
QJsonObject paginated(const QJsonArray& data, const Page& page, qint64 total);

// The permission check of a write: 403 unless the caller holds it.
void requirePermission(const Request& request, const QString& permission);

}  // namespace devserver
