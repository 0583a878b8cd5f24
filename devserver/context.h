// What every area's routes share: the database, the options and the
// sign-in throttle. Each area adds its routes with its register function.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace devserver {

class Db;
class Router;
struct Options;

// Failed sign-ins per e-mail: after kMaxFailures within kWindowMs the e-mail
// is refused (429) until the oldest failure leaves the window.
class LoginThrottle {
public:
    static constexpr int kMaxFailures = 5;
    static constexpr qint64 kWindowMs = 60'000;

    bool blocked(const QString& email);
    void fail(const QString& email);
    void clear(const QString& email);

private:
    void prune(const QString& key, qint64 now);
    QHash<QString, QList<qint64>> failures_;
};

struct Context {
    Db& db;
    const Options& options;
    LoginThrottle throttle;
    // "http://127.0.0.1:<port>", known once the server listens: the start of
    // the addresses the server hands out (kiosk logo, demo pages).
    QString baseUrl = {};

    // The API base as a browser on this machine reaches it (public links).
    QString apiBase() const { return baseUrl + QStringLiteral("/gestion/api"); }
};

void registerAuthRoutes(Router& router, Context& context);
void registerArticulosRoutes(Router& router, Context& context);
void registerCajaRoutes(Router& router, Context& context);
void registerVentasRoutes(Router& router, Context& context);
void registerNotasCreditoRoutes(Router& router, Context& context);
void registerClientesRoutes(Router& router, Context& context);
void registerSyncRoutes(Router& router, Context& context);
// The gym side.
void registerSociosRoutes(Router& router, Context& context);
void registerServiciosRoutes(Router& router, Context& context);
void registerVencimientosRoutes(Router& router, Context& context);
void registerIngresosRoutes(Router& router, Context& context);
void registerRutinasRoutes(Router& router, Context& context);
void registerArcaRoutes(Router& router, Context& context);
void registerMercadoPagoRoutes(Router& router, Context& context);

}  // namespace devserver
