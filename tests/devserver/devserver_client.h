// What the tests of korvale-devserver share: a real server process on a free
// port with a temporary data file, and a small HTTP client for it.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

#include <memory>

namespace devserver_test {

inline constexpr auto kPassword = "demo1234";
inline const QString kOwner = QStringLiteral("duenio@korvale.demo");
inline const QString kEmployee = QStringLiteral("empleada@korvale.demo");
inline const QString kTwoGyms = QStringLiteral("dosgimnasios@korvale.demo");

struct Reply {
    int status = 0;  // 0: no HTTP reply at all
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QUrl location;

    // const, so that chained look-ups read values instead of making references.
    const QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    const QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
};

// One korvale-devserver process, stopped on destruction. Its data file is a
// new one in a temporary folder, or the given one (seeded again with reset).
class ServerProcess {
public:
    // Port 0 for both servers lets the process pick free ports. The data file is demo.sqlite in
    // the temporary folder unless dataFile is given, and --reset is added only when reset is true.
    explicit ServerProcess(const QStringList& extraArguments = {}, const QString& dataFile = {}, bool reset = true)
    {
        QStringList arguments{
            QStringLiteral("--port"),    QStringLiteral("0"),
            QStringLiteral("--ws-port"), QStringLiteral("0"),
            QStringLiteral("--data"),    dataFile.isEmpty() ? dir_.filePath(QStringLiteral("demo.sqlite")) : dataFile};
        if (reset) arguments.append(QStringLiteral("--reset"));
        process_.setProgram(QStringLiteral(KORVALE_DEVSERVER_EXE));
        process_.setArguments(arguments + extraArguments);
        // Separate channels keep stderr out of the readLine below, so the line read comes from
        // stdout.
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        // Seeding a new database takes a moment; the line comes when it listens.
        const bool ready = QTest::qWaitFor(
            [this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, 60000);
        // After 60 s with no line, or when the process exits without one, base_ stays an empty
        // URL.
        if (!ready) return;
        line_ = QString::fromUtf8(process_.readLine()).trimmed();
        static const QRegularExpression url(QStringLiteral(R"(http://127\.0\.0\.1:(\d+)/gestion/api)"));
        const auto match = url.match(line_);
        if (match.hasMatch()) base_ = QUrl(match.captured(0));
    }

    ~ServerProcess() { stop(); }

    void stop()
    {
        // Returns at once when the process is not running, so a stop() followed by the destructor
        // does nothing the second time.
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(10000);
    }

    QUrl base() const { return base_; }
    QString startLine() const { return line_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString line_;
    QUrl base_;
};

class Client {
public:
    void setBase(const QUrl& base) { base_ = base; }

    Reply send(const QByteArray& method, const QString& path, const QJsonObject& body = {}, const QString& token = {})
    {
        // GET sends no body; every other method sends the JSON object in compact form, so an empty
        // object goes as {}.
        const QByteArray data = method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        return sendRaw(method, path, data, QByteArrayLiteral("application/json"), token);
    }

    Reply sendRaw(const QByteArray& method, const QString& path, const QByteArray& data, const QByteArray& contentType,
                  const QString& token = {}, const QList<QPair<QByteArray, QByteArray>>& headers = {})
    {
        // The path is appended to the base as text, so it has to start with a slash and may carry
        // its own query.
        QNetworkRequest request(QUrl(base_.toString() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        request.setRawHeader("Accept", "application/json");
        // Redirects are not followed, so a 3xx status and its Location reach the test.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        // Extra headers are set last, so a name given here replaces the Accept or Authorization
        // set above.
        for (const auto& [name, value] : headers) request.setRawHeader(name, value);
        // The reply is released with deleteLater when the function returns, on every path out of
        // it.
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(nam_.sendCustomRequest(request, method, data),
                                                                       [](QNetworkReply* r) { r->deleteLater(); });
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // Waits up to 30 s on the event loop; after a time-out the reply is read as it stands.
        if (!reply->isFinished()) finished.wait(30000);
        Reply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.error = reply->error();
        result.body = reply->readAll();
        result.location = reply->header(QNetworkRequest::LocationHeader).toUrl();
        return result;
    }

    Reply get(const QString& path, const QString& token = {}) { return send("GET", path, {}, token); }
    Reply post(const QString& path, const QJsonObject& body, const QString& token = {})
    {
        return send("POST", path, body, token);
    }
    Reply put(const QString& path, const QJsonObject& body, const QString& token = {})
    {
        return send("PUT", path, body, token);
    }

    Reply del(const QString& path, const QString& token = {}) { return send("DELETE", path, {}, token); }
    Reply del(const QString& path, const QJsonObject& body, const QString& token = {})
    {
        return send("DELETE", path, body, token);
    }

    // The bearer token of a demo account (in that gym when it has two).
    QString tokenOf(const QString& email, const QString& tenantId = {})
    {
        // Logs in with the shared demo password. A failed login has no token key, so the result is
        // an empty string.
        return login(email, QString::fromLatin1(kPassword), tenantId).json()[QLatin1String("token")].toString();
    }

    // The id of one of the gyms of a demo account, by its name.
    QString tenantId(const QString& email, const QString& nombreComercio)
    {
        // Logs in without a tenant and searches the returned tenants for the gym's name; when none
        // matches, the id is empty.
        for (const QJsonValue& tenant :
             login(email, QString::fromLatin1(kPassword)).json()[QLatin1String("tenants")].toArray())
            if (tenant[QLatin1String("nombre_comercio")].toString() == nombreComercio)
                return tenant[QLatin1String("id")].toString();
        return {};
    }

    Reply login(const QString& email, const QString& password, const QString& tenantId = {})
    {
        QJsonObject body{{QStringLiteral("email"), email},
                         {QStringLiteral("password"), password},
                         {QStringLiteral("device_name"), QStringLiteral("korvale")},
                         {QStringLiteral("producto"), QStringLiteral("gimnasio")}};
        // tenant_id is sent only when one is given, to pick one gym of the account.
        if (!tenantId.isEmpty()) body.insert(QStringLiteral("tenant_id"), tenantId);
        return post(QStringLiteral("/login"), body);
    }

private:
    QNetworkAccessManager nam_;
    QUrl base_;
};

// A fresh random UUID in the 36-character form without braces.
inline QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Builds the /sync/pull path with the server time as the since value, percent-encoding it before
// it goes into the query.
inline QString sinceQuery(const QString& serverTime)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("since"), QString::fromLatin1(QUrl::toPercentEncoding(serverTime)));
    return QStringLiteral("/sync/pull?") + query.toString(QUrl::FullyEncoded);
}

// Collects the id of each row in order; a row without one gives an empty string.
inline QStringList idsOf(const QJsonArray& rows)
{
    QStringList ids;
    for (const QJsonValue& row : rows) ids.append(row[QLatin1String("id")].toString());
    return ids;
}

}  // namespace devserver_test
