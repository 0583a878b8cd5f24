#pragma once
// A scripted fake API server for contract tests. It records every request
// (method, path, query, headers, body) and answers from a script: replies
// queued for a method and path (or a default), each with status and body, or
// a dropped connection, or no answer at all (to run into a time-out).

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

#include <deque>

struct RecordedRequest {
    QByteArray method;  // "GET", "POST", ...
    QString path;  // full path, percent-encoding kept ("/gestion/api/x%2Fy")
    QString query;  // raw encoded query ("a=1&b=%2B")
    QList<QPair<QByteArray, QByteArray>> headers;  // names lower-cased
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QJsonValue json() const;
    // path without the API prefix ("/gestion/api").
    QString apiPath() const;
};

struct ScriptedReply {
    enum class Kind { Reply, Drop, Hang };
    Kind kind = Kind::Reply;
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;

    static ScriptedReply json(int status, const QJsonValue& body);
    static ScriptedReply raw(int status, QByteArray body, QByteArray contentType);
    static ScriptedReply drop();
    static ScriptedReply hang();
};

class ScriptedServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit ScriptedServer(QObject* parent = nullptr);
    ~ScriptedServer() override;

    // The API base URL ("http://127.0.0.1:<port>/gestion/api").
    QUrl baseUrl() const;
    quint16 port() const { return port_; }

    // Queue a reply for method + API path (without "/gestion/api"); replies are
    // used once each in order; the last one stays when sticky is true. A path
    // may end with "?" and an exact encoded query ("/x?estado=a"): its script
    // answers that query before the path's own.
    void enqueue(const QByteArray& method, const QString& apiPath, ScriptedReply reply);
    void always(const QByteArray& method, const QString& apiPath, ScriptedReply reply);
    // Reply used when nothing is scripted for the request (default 404 {}).
    void setFallback(ScriptedReply reply) { fallback_ = std::move(reply); }

    const QList<RecordedRequest>& requests() const { return requests_; }
    QList<RecordedRequest> requestsTo(const QString& apiPath) const;
    void clearRequests() { requests_.clear(); }

Q_SIGNALS:
    void requestReceived();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Script {
        std::deque<ScriptedReply> queue;
        std::optional<ScriptedReply> sticky;
    };
    static QString keyOf(const QByteArray& method, const QString& apiPath);

    quint16 port_ = 0;
    QHash<QString, Script> scripts_;
    ScriptedReply fallback_ = ScriptedReply::json(404, QJsonObject{{"message", "No encontrado"}});
    QList<RecordedRequest> requests_;
    QList<QPointer<QTcpSocket>> hanging_;
};
