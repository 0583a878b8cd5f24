// korvale-devserver: a stateful demo and test server speaking the Korvale
// REST contract under "/gestion/api", on 127.0.0.1 only.
#include "context.h"
#include "db.h"
#include "gimnasio.h"
#include "options.h"
#include "seed.h"
#include "seed_ventas.h"
#include "server.h"
#include "sesiones_pos.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

using namespace devserver;

namespace {

// Builds the demo-account part of the startup banner from kDemoAccounts: each account becomes
// "email (what)", the entries are joined with ", ", and the shared kDemoPassword goes in front.
QString accountsText()
{
    QStringList accounts;
    for (const DemoAccount& account : kDemoAccounts)
        accounts.append(QStringLiteral("%1 (%2)").arg(QLatin1String(account.email), QString::fromUtf8(account.what)));
    return QStringLiteral("cuentas demo, contraseña %1: %2")
        .arg(QLatin1String(kDemoPassword), accounts.join(QStringLiteral(", ")));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvale"));
    QCoreApplication::setApplicationName(QStringLiteral("korvale-devserver"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.2"));

    // Options are parsed before anything else, because the day, data path, reset flag, ports and
    // verbosity all come from them.
    const Options options = parseOptions(app.arguments());

    std::unique_ptr<Db> db;
    try {
        // Runs inside the try, before the Db is opened and seeded, so an exception from it also
        // ends in the "no se pudo abrir" message and exit code 1.
        fijarHoy(options.hoy);
        db = std::make_unique<Db>(options.dataPath, options.reset);
        // Only a freshly created database gets the full demo seed. An existing one keeps its data
        // and is only topped up. A throw from either path also exits with 1.
        if (db->isNew()) seedDemo(*db);
        else completarVentasDeHoy(*db);  // a demo seeded on an earlier day
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korvale-devserver: no se pudo abrir %s: %s\n", qPrintable(options.dataPath),
                     error.what());
        return 1;
    }

    // The route handlers keep references to this context and to db. Both live in main until
    // app.exec() returns, so they outlive every request.
    Context context{*db, options, {}};
    Router router;
    registerAuthRoutes(router, context);
    registerArticulosRoutes(router, context);
    registerCajaRoutes(router, context);
    registerVentasRoutes(router, context);
    registerNotasCreditoRoutes(router, context);
    registerClientesRoutes(router, context);
    registerSyncRoutes(router, context);
    registerSociosRoutes(router, context);
    registerServiciosRoutes(router, context);
    registerVencimientosRoutes(router, context);
    registerIngresosRoutes(router, context);
    registerRutinasRoutes(router, context);
    registerArcaRoutes(router, context);
    registerMercadoPagoRoutes(router, context);

    // Built before the sesiones POS routes because those routes are handed this server.
    RealtimeServer realtime(realtimeSettings(*db, options), options.verbose);
    registerSesionesPosRoutes(router, context, realtime);

    Server server(*db, router, options);
    // listenLocal yields 0 when binding fails. Otherwise it yields the port actually bound, which
    // feeds baseUrl and the banner.
    const quint16 port = server.listenLocal(options.port);
    if (port == 0) {
        std::fprintf(stderr, "korvale-devserver: no se pudo escuchar en 127.0.0.1:%u\n", unsigned(options.port));
        return 1;
    }
    // baseUrl is filled in only now, after the real port is known. Handlers that build absolute
    // links from the context, such as the Mercado Pago connect route, depend on it.
    context.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(port);

    const quint16 wsPort = realtime.listenLocal(options.wsPort);
    if (wsPort == 0) {
        std::fprintf(stderr, "korvale-devserver: no se pudo escuchar el tiempo real en 127.0.0.1:%u\n",
                     unsigned(options.wsPort));
        return 1;
    }

    const QString line
        = QStringLiteral("korvale-devserver escuchando en http://127.0.0.1:%1/gestion/api · %2 · datos: %3")
              .arg(port)
              .arg(accountsText(), options.dataPath)
        + QStringLiteral(" · tiempo real en ws://127.0.0.1:%1").arg(wsPort);
    // Printed on one line to stdout and flushed straight away, so a process that reads the
    // server's output sees the addresses as soon as both listeners are up.
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}
