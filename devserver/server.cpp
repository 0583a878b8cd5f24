/*
 * Answers the dev server's HTTP traffic by matching each request against a table of routes, and
 * serves both plain pages and an API that lives under a fixed prefix. handleRequest copies the
 * request into an Incoming, optionally after a configured delay. respond then applies the
 * configured faults (aborts, hangs, random drops, simulated failures), and process parses the
 * body, checks the signature and runs the handler. write sends a hand-built HTTP/1.1 reply. Router
 * keeps the routes in registration order. Server shares one Db across all API handlers and wraps
 * every non-GET one in a SQLite transaction.
 */
#include "server.h"

#include "auth.h"
#include "db.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

namespace devserver {

namespace {

// Paths starting with this prefix are API calls, and the prefix is stripped before routing; any
// other path is routed among the page routes.
constexpr QLatin1String kApiPrefix("/gestion/api");

// Methods not listed here come out as UNKNOWN and can only match a route registered under that
// name.
QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    default: return QStringLiteral("UNKNOWN");
    }
}

// Statuses without their own phrase fall back by range: 418 gives "Error" and 301 gives "OK".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return status < 400 ? "OK" : "Error";
    }
}

// Empty parts are dropped, so "/a//b/" and "a/b" both give [a, b], and "/" gives an empty list.
QStringList splitPath(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

}  // namespace

// ---- Router ----------------------------------------------------------------

void Router::add(const char* method, const QString& pattern, Access access, Handler handler)
{
    // literals counts the segments that are not "{}", so match can prefer the more specific of two
    // routes that both fit.
    Route route;
    route.method = QString::fromLatin1(method);
    route.segments = splitPath(pattern);
    for (const QString& segment : route.segments)
        if (segment != QLatin1String("{}")) ++route.literals;
    route.access = access;
    route.handler = std::move(handler);
    routes_.push_back(std::move(route));
}

// A route fits when its kind (page or API) agrees with pages, it has the same number of segments,
// and each segment is "{}" or equal. pathKnown turns true for any fit, whatever the method, which
// lets the caller answer 405 rather than 404. Among fits with the right method, the one with the
// most literals wins, and on a tie the first one registered wins. Example: "/socios/nuevo" picks
// "/socios/nuevo" (2 literals) over "/socios/{}" (1 literal).
const Router::Route* Router::match(const QString& method, const QString& path, QStringList* params, bool* pathKnown,
                                   bool pages) const
{
    const QStringList segments = splitPath(path);
    const Route* best = nullptr;
    *pathKnown = false;
    for (const Route& route : routes_) {
        if ((route.access == Access::Page) != pages) continue;
        if (route.segments.size() != segments.size()) continue;
        bool fits = true;
        for (int i = 0; i < segments.size() && fits; ++i)
            fits = route.segments[i] == QLatin1String("{}") || route.segments[i] == segments[i];
        if (!fits) continue;
        *pathKnown = true;
        if (route.method == method && (!best || route.literals > best->literals)) best = &route;
    }
    // params is only rewritten on a match, and it receives the "{}" segments in order, so
    // "/socios/42" against "/socios/{}" gives ["42"].
    if (best) {
        params->clear();
        for (int i = 0; i < segments.size(); ++i)
            if (best->segments[i] == QLatin1String("{}")) params->append(segments[i]);
    }
    return best;
}

// ---- Server ----------------------------------------------------------------

Server::Server(Db& db, const Router& router, const Options& options, QObject* parent)
    : QAbstractHttpServer(parent), db_(db), router_(router), options_(options),
      random_(quint32(options.dropSeed ^ (options.dropSeed >> 32)))
{
}

// Binds only to the loopback address.
quint16 Server::listenLocal(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

// Header names are lowercased here, which is why later lookups use keys such as "authorization"
// and "content-type". Returning true marks every request as handled.
bool Server::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    Incoming incoming;
    incoming.method = methodName(request.method());
    incoming.url = request.url();
    for (const auto& header : request.headers()) incoming.headers.insert(header.first.toLower(), header.second);
    incoming.body = request.body();

    if (options_.latencyMs > 0) {
        // The timer is parented to the socket so it dies with it, and the QPointer catches a
        // socket deleted before the delay ends. incoming is captured by value because the original
        // request does not outlast this call.
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(options_.latencyMs, socket, [this, guarded, incoming] {
            if (guarded) respond(guarded, incoming);
        });
    } else {
        respond(socket, incoming);
    }
    return true;
}

// Sends a 404 on a connection that stays open.
void Server::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    write(socket, Response::message(QStringLiteral("No encontramos lo que buscás."), 404), false);
}

void Server::respond(QTcpSocket* socket, const Incoming& incoming)
{
    QElapsedTimer timer;
    timer.start();
    const QString fullPath = incoming.url.path();
    const QString apiPath = fullPath.startsWith(kApiPrefix) ? fullPath.mid(kApiPrefix.size()) : QString();

    // Every fault rule is checked only for API paths, because apiPath is null outside the prefix.
    // Drops come first, then hangs, then random drops, then simulated failures.
    for (const FaultRule& rule : options_.drops) {
        if (!apiPath.isNull() && rule.matches(incoming.method, apiPath)) {
            if (options_.verbose)
                std::fprintf(stderr, "%s %s cortada\n", qPrintable(incoming.method), qPrintable(fullPath));
            socket->abort();
            return;
        }
    }

    for (const FaultRule& rule : options_.hangs) {
        if (!apiPath.isNull() && rule.matches(incoming.method, apiPath)) {
            if (options_.verbose)
                std::fprintf(stderr, "%s %s colgada\n", qPrintable(incoming.method), qPrintable(fullPath));
            return;  // read, never answered; the socket stays open until the client closes it
        }
    }

    // Random drops: before serving, or after serving (the reply is lost).
    bool dropAfter = false;
    if (options_.dropRandom > 0 && !apiPath.isNull()) {
        // There is one draw per API request, so the pattern of drops depends on dropSeed and on
        // the order of requests. With dropRandom 0.2, r below 0.1 aborts before serving, r from
        // 0.1 to 0.2 serves and then aborts, and anything higher replies normally.
        const double r = random_.generateDouble();
        if (r < options_.dropRandom / 2) {
            if (options_.verbose)
                std::fprintf(stderr, "%s %s cortada antes\n", qPrintable(incoming.method), qPrintable(fullPath));
            socket->abort();
            return;
        }
        dropAfter = r < options_.dropRandom;
    }

    Response response;
    bool injected = false;
    // The first matching rule gives the status. The handler never runs, so the database is left
    // unchanged.
    for (const FaultRule& rule : options_.failures) {
        if (!apiPath.isNull() && rule.matches(incoming.method, apiPath)) {
            response = Response::message(QStringLiteral("Falla simulada del servidor de prueba."), rule.status);
            injected = true;
            break;
        }
    }
    if (!injected) response = process(incoming);
    // An after-drop still ran the handler, and any changes it made were already committed, but the
    // client sees only an aborted connection.
    if (dropAfter) {
        if (options_.verbose)
            std::fprintf(stderr, "%s %s %d cortada después\n", qPrintable(incoming.method), qPrintable(fullPath),
                         response.status);
        socket->abort();
        return;
    }

    // The connection stays alive unless the client asked for close.
    const bool close = incoming.headers.value("connection").toLower() == "close";
    write(socket, response, close);
    if (options_.verbose)
        std::fprintf(stderr, "%s %s %d %lldms\n", qPrintable(incoming.method), qPrintable(fullPath), response.status,
                     static_cast<long long>(timer.elapsed()));
}

Response Server::process(const Incoming& incoming)
{
    const QString fullPath = incoming.url.path();
    if (!fullPath.startsWith(kApiPrefix)) {
        // /contrato is served before the page routes, so no page route can shadow it for GET.
        if (incoming.method == QLatin1String("GET") && fullPath == QLatin1String("/contrato"))
            return Response::html(contratoPage());
        Request page;
        page.method = incoming.method;
        page.path = fullPath;
        page.query = QUrlQuery(incoming.url);
        page.headers = incoming.headers;
        bool known = false;
        // Page routes get no authentication and no transaction. A page path with the wrong method
        // falls through to 404, since known is not consulted.
        if (const Router::Route* route = router_.match(page.method, fullPath, &page.params, &known, true)) {
            try {
                return route->handler(page);
            } catch (const HttpError& error) {
                return error.toResponse();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "korvale-devserver: error atendiendo %s %s: %s\n", qPrintable(page.method),
                             qPrintable(fullPath), error.what());
                return Response::message(QStringLiteral("Ocurrió un error en el servidor."), 500);
            }
        }
        return Response::message(QStringLiteral("No encontramos lo que buscás."), 404);
    }

    Request request;
    request.method = incoming.method;
    request.path = fullPath.mid(kApiPrefix.size());
    // The bare prefix routes as "/".
    if (request.path.isEmpty()) request.path = QStringLiteral("/");
    request.query = QUrlQuery(incoming.url);
    request.headers = incoming.headers;

    bool pathKnown = false;
    const Router::Route* route = router_.match(request.method, request.path, &request.params, &pathKnown);
    if (!route) {
        if (pathKnown) return Response::message(QStringLiteral("Método no permitido."), 405);
        return Response::message(QStringLiteral("No encontramos lo que buscás."), 404);
    }

    try {
        // Only Signed routes check the Authorization header; other access kinds run with an empty
        // auth.
        if (route->access == Access::Signed) {
            const auto auth = authenticate(db_, incoming.headers.value("authorization"));
            if (!auth) return Response::message(QStringLiteral("No autenticado."), 401);
            request.auth = *auth;
        }

        const QByteArray contentType = incoming.headers.value("content-type").toLower();
        if (contentType.startsWith("application/x-www-form-urlencoded")) {
            // Browser forms (the sign-in stand-in page): every field as text.
            QByteArray form = incoming.body;
            // '+' is turned into a space before decoding because QUrlQuery does not do it. A
            // literal plus arrives as %2B and survives, since it is decoded only after the
            // replacement.
            form.replace('+', ' ');
            const QUrlQuery fields(QString::fromUtf8(form));
            for (const auto& [key, value] : fields.queryItems(QUrl::FullyDecoded)) request.body.insert(key, value);
        } else if (contentType.startsWith("multipart/form-data")) {
            // Uploads: text parts as body fields, file parts in files.
            if (!readMultipart(incoming.body, incoming.headers.value("content-type"), &request.body, &request.files))
                return Response::message(QStringLiteral("El formulario enviado no se pudo leer."), 400);
        } else if (!incoming.body.trimmed().isEmpty()) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(incoming.body, &error);
            // A JSON array or scalar is rejected as well as malformed text. A blank body leaves
            // request.body empty.
            if (error.error != QJsonParseError::NoError || !document.isObject())
                return Response::message(QStringLiteral("El cuerpo del pedido no es un JSON válido."), 400);
            request.body = document.object();
        }

        // GET handlers run outside any transaction. For other methods, an exception before commit
        // makes the Transaction destructor roll back, so an HttpError undoes the handler's writes.
        // A handler that returns an error Response without throwing still commits.
        if (request.method == QLatin1String("GET")) return route->handler(request);
        SQLite::Transaction transaction(db_.sql());
        Response response = route->handler(request);
        transaction.commit();
        return response;
    } catch (const HttpError& error) {
        return error.toResponse();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvale-devserver: error atendiendo %s %s: %s\n", qPrintable(request.method),
                     qPrintable(request.path), error.what());
        return Response::message(QStringLiteral("Ocurrió un error en el servidor."), 500);
    }
}

void Server::write(QTcpSocket* socket, const Response& response, bool close)
{
    // The status line and headers are built by hand. Content-Length comes from the body size, and
    // every reply forbids caching.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Cache-Control: no-store\r\n";
    for (const auto& header : response.headers) head += header.first + ": " + header.second + "\r\n";
    head += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    head += "\r\n";
    socket->write(head + response.body);
    // disconnectFromHost closes the socket only after the queued reply has been written.
    if (close) socket->disconnectFromHost();
}

}  // namespace devserver
