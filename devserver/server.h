// The HTTP side: a small router of "/gestion/api" paths and the server that
// reads requests from QtHttpServer, applies the fault options, authenticates
// the bearer token and writes each reply itself (so it can delay or drop it).
#pragma once

#include "http.h"
#include "options.h"

#include <QAbstractHttpServer>
#include <QRandomGenerator>

#include <functional>
#include <vector>

namespace devserver {

class Db;

using Handler = std::function<Response(Request&)>;

enum class Access {
    Public,  // no token needed
    Signed,  // a valid bearer token; the request carries its user and business
    Page,  // a browser page outside "/gestion/api" (pattern from the host's root), no token
};

class Router {
public:
    // pattern: a path relative to "/gestion/api" where "{}" stands for one
    // segment, e.g. "/ventas/{}/anular".
    void add(const char* method, const QString& pattern, Access access, Handler handler);
    void get(const QString& pattern, Access access, Handler handler)
    {
        add("GET", pattern, access, std::move(handler));
    }
    void post(const QString& pattern, Access access, Handler handler)
    {
        add("POST", pattern, access, std::move(handler));
    }
    void put(const QString& pattern, Access access, Handler handler)
    {
        add("PUT", pattern, access, std::move(handler));
    }
    void del(const QString& pattern, Access access, Handler handler)
    {
        add("DELETE", pattern, access, std::move(handler));
    }

    struct Route {
        QString method;
        QStringList segments;
        int literals = 0;
        Access access = Access::Signed;
        Handler handler;
    };

    // The best route for the method and path (literal segments win over
    // "{}"); fills params. pathKnown tells whether any method serves the path.
    // Page routes match only with pages, the others only without.
    const Route* match(const QString& method, const QString& path, QStringList* params, bool* pathKnown,
                       bool pages = false) const;

private:
    std::vector<Route> routes_;
};

class Server : public QAbstractHttpServer {
public:
    Server(Db& db, const Router& router, const Options& options, QObject* parent = nullptr);

    // Listens on 127.0.0.1 only; returns the port (the chosen one for 0), or 0.
    quint16 listenLocal(quint16 port);

    struct Incoming {
        QString method;
        QUrl url;
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
    };

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void respond(QTcpSocket* socket, const Incoming& incoming);
    Response process(const Incoming& incoming);
    static void write(QTcpSocket* socket, const Response& response, bool close);

    Db& db_;
    const Router& router_;
    const Options& options_;
    QRandomGenerator random_;  // --drop-random
};

}  // namespace devserver
