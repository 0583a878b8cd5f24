/*
 * Turns the command line into the Options the development server runs with, and parses the fault
 * rules that make chosen requests fail, drop or hang. parseOptions declares every option with its
 * default, lets QCommandLineParser handle --help and unknown options, then checks each value in
 * turn and ends the process with exit status 2 on the first bad one. FaultRule::parse turns a text
 * like METODO:RUTA=ESTADO into a rule, and FaultRule::matches decides whether a request's method
 * and path hit it.
 */
#include "options.h"

#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace devserver {

namespace {

// Stripped from rule paths, so a rule may be written with the full public path or the route path
// alone: /gestion/api/ventas and /ventas give the same rule.
constexpr auto kApiPrefix = "/gestion/api";

// Writes the message to stderr under the program's name and exits with status 2; it never returns,
// so callers need no value after it.
[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "korvale-devserver: %s\n", qPrintable(message));
    std::exit(2);
}

}  // namespace

// Method «*» hits any method, otherwise methods compare case-insensitively. Prefix rules hit any
// path starting with theirs, others only the exact path: GET:/ventas* hits GET /ventas/7,
// GET:/ventas only GET /ventas.
bool FaultRule::matches(const QString& requestMethod, const QString& requestPath) const
{
    if (method != QLatin1String("*") && method.compare(requestMethod, Qt::CaseInsensitive) != 0) return false;
    return prefix ? requestPath.startsWith(path) : requestPath == path;
}

// error must point to a string; it receives the reason when parsing fails. Example:
// «post:/gestion/api/ventas=503» gives method POST, status 503 and the exact path /ventas.
std::optional<FaultRule> FaultRule::parse(const QString& text, bool withStatus, QString* error)
{
    FaultRule rule;
    QString rest = text.trimmed();
    const int colon = rest.indexOf(QLatin1Char(':'));
    // A missing colon (-1) and an empty method (0) are both rejected.
    if (colon <= 0) {
        *error = QStringLiteral("se esperaba METODO:RUTA en \"%1\"").arg(text);
        return std::nullopt;
    }
    rule.method = rest.left(colon).toUpper();
    rest = rest.mid(colon + 1);
    if (withStatus) {
        // The last «=» is taken, so the status is whatever follows it; equals > 0 also rejects a
        // part after the colon that starts with «=».
        const int equals = rest.lastIndexOf(QLatin1Char('='));
        bool ok = false;
        // Without an «=» ok stays false and the rule fails; statuses outside 100 to 599 fail too.
        rule.status = equals > 0 ? rest.mid(equals + 1).toInt(&ok) : 0;
        if (!ok || rule.status < 100 || rule.status > 599) {
            *error = QStringLiteral("se esperaba METODO:RUTA=ESTADO en \"%1\"").arg(text);
            return std::nullopt;
        }
        rest = rest.left(equals);
    }
    // Stripped before the «*» check, so «GET:/gestion/api*» becomes a prefix rule on the empty
    // path.
    if (rest.startsWith(QLatin1String(kApiPrefix))) rest = rest.mid(int(qstrlen(kApiPrefix)));
    if (rest.endsWith(QLatin1Char('*'))) {
        rule.prefix = true;
        rest.chop(1);
    }
    // Prefix rules may skip the slash: «*:*» leaves an empty prefix and hits every request.
    if (!rule.prefix && !rest.startsWith(QLatin1Char('/'))) {
        *error = QStringLiteral("la ruta debe empezar con / en \"%1\"").arg(text);
        return std::nullopt;
    }
    rule.path = rest;
    return rule;
}

Options parseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Servidor de demostración y pruebas de Korvale: la API REST bajo /gestion/api, en 127.0.0.1."));
    parser.addHelpOption();
    // Port 0 asks for any free port, as the help text says; --ws-port works the same way.
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Puerto (0 elige uno libre). Por omisión 8000."), QStringLiteral("N"),
                                  QStringLiteral("8000"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Archivo SQLite con los datos."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption reset(QStringLiteral("reset"),
                                   QStringLiteral("Borra los datos y vuelve a cargar la demo."));
    const QCommandLineOption latency(QStringLiteral("latency-ms"),
                                     QStringLiteral("Demora cada respuesta N milisegundos."), QStringLiteral("N"),
                                     QStringLiteral("0"));
    const QCommandLineOption failOption(QStringLiteral("fail"),
                                        QStringLiteral("Responde ESTADO a METODO:RUTA sin atenderla (repetible)."),
                                        QStringLiteral("METODO:RUTA=ESTADO"));
    const QCommandLineOption dropOption(QStringLiteral("drop"),
                                        QStringLiteral("Corta la conexión sin responder a METODO:RUTA (repetible)."),
                                        QStringLiteral("METODO:RUTA"));
    const QCommandLineOption dropRandom(
        QStringLiteral("drop-random"),
        QStringLiteral("Corta sin responder una parte P (0 a 1) de los pedidos: la mitad antes de atenderlos y la "
                       "otra mitad después."),
        QStringLiteral("P"), QStringLiteral("0"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Semilla de --drop-random (por omisión 1)."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption hangOption(
        QStringLiteral("hang"),
        QStringLiteral("Acepta METODO:RUTA y nunca responde; la conexión queda abierta (repetible)."),
        QStringLiteral("METODO:RUTA"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Escribe una línea por pedido en stderr."));
    const QCommandLineOption appVersion(QStringLiteral("app-version"), QStringLiteral("Versión publicada del cliente."),
                                        QStringLiteral("TEXTO"));
    const QCommandLineOption latestBuild(QStringLiteral("app-latest-build"),
                                         QStringLiteral("Última build publicada del cliente."), QStringLiteral("N"));
    const QCommandLineOption minimumBuild(QStringLiteral("app-minimum-build"),
                                          QStringLiteral("Build mínima exigida al cliente."), QStringLiteral("N"));
    const QCommandLineOption hoy(QStringLiteral("hoy"),
                                 QStringLiteral("Fija el día de hoy del gimnasio (vencimientos, ingresos)."),
                                 QStringLiteral("AAAA-MM-DD"));
    const QCommandLineOption wsPort(QStringLiteral("ws-port"),
                                    QStringLiteral("Puerto del tiempo real (0 elige uno libre). Por omisión 8080."),
                                    QStringLiteral("N"), QStringLiteral("8080"));
    const QCommandLineOption realtimeKey(QStringLiteral("realtime-key"),
                                         QStringLiteral("Clave de aplicación del tiempo real."),
                                         QStringLiteral("TEXTO"));
    const QCommandLineOption realtimeAppId(QStringLiteral("realtime-app-id"),
                                           QStringLiteral("Id de aplicación del tiempo real (API de eventos)."),
                                           QStringLiteral("TEXTO"));
    const QCommandLineOption realtimeSecret(
        QStringLiteral("realtime-secret"),
        QStringLiteral("Secreto del tiempo real; por omisión uno propio del archivo de datos."),
        QStringLiteral("TEXTO"));
    const QCommandLineOption downloadUrl(QStringLiteral("app-download-url"),
                                         QStringLiteral("Dirección de descarga publicada (https)."),
                                         QStringLiteral("URL"));
    const QCommandLineOption notes(QStringLiteral("app-notes"), QStringLiteral("Notas de la versión publicada."),
                                   QStringLiteral("TEXTO"));
    const QCommandLineOption arcaDown(
        QStringLiteral("arca-down-ms"),
        QStringLiteral("ARCA no responde durante los primeros N ms (negativo: nunca responde)."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption arcaRetry(QStringLiteral("arca-retry-ms"),
                                       QStringLiteral("Cada cuántos ms se vuelven a pedir las facturas pendientes."),
                                       QStringLiteral("N"), QStringLiteral("60000"));
    const QCommandLineOption pointStep(QStringLiteral("point-step-ms"),
                                       QStringLiteral("Tiempo entre los estados de un cobro con Point."),
                                       QStringLiteral("N"), QStringLiteral("1700"));
    // An option missing from this list is unknown to the parser.
    parser.addOptions({port,       data,     reset,       latency,       failOption,     dropOption,
                       dropRandom, seed,     verbose,     appVersion,    latestBuild,    minimumBuild,
                       hoy,        wsPort,   realtimeKey, realtimeAppId, realtimeSecret, downloadUrl,
                       notes,      arcaDown, arcaRetry,   pointStep,     hangOption});
    // process() prints help and exits on --help, and prints an error and exits on an unknown
    // option or a missing value.
    parser.process(arguments);

    Options options;
    bool ok = false;
    // ok is reused by every conversion below; each check reads it right after its own conversion.
    const int portNumber = parser.value(port).toInt(&ok);
    if (!ok || portNumber < 0 || portNumber > 65535) fail(QStringLiteral("--port inválido"));
    options.port = quint16(portNumber);

    const int wsPortNumber = parser.value(wsPort).toInt(&ok);
    if (!ok || wsPortNumber < 0 || wsPortNumber > 65535) fail(QStringLiteral("--ws-port inválido"));
    options.wsPort = quint16(wsPortNumber);
    if (parser.isSet(realtimeKey)) options.realtimeKey = parser.value(realtimeKey);
    if (parser.isSet(realtimeAppId)) options.realtimeAppId = parser.value(realtimeAppId);
    if (parser.isSet(realtimeSecret)) options.realtimeSecret = parser.value(realtimeSecret);
    // Checked after the overrides, so an explicitly empty --realtime-key= or --realtime-app-id= is
    // refused.
    if (options.realtimeKey.isEmpty() || options.realtimeAppId.isEmpty())
        fail(QStringLiteral("--realtime-key y --realtime-app-id no pueden estar vacíos"));

    options.latencyMs = parser.value(latency).toInt(&ok);
    if (!ok || options.latencyMs < 0) fail(QStringLiteral("--latency-ms inválido"));

    options.dropRandom = parser.value(dropRandom).toDouble(&ok);
    // A share of requests, from 0 (none) to 1 (all).
    if (!ok || options.dropRandom < 0 || options.dropRandom > 1) fail(QStringLiteral("--drop-random inválido"));
    // Any unsigned 64-bit number is accepted as a seed.
    options.dropSeed = parser.value(seed).toULongLong(&ok);
    if (!ok) fail(QStringLiteral("--seed inválido"));

    options.reset = parser.isSet(reset);
    options.verbose = parser.isSet(verbose);

    if (parser.isSet(data)) {
        // A relative --data is resolved against the working directory at startup.
        options.dataPath = QDir::current().absoluteFilePath(parser.value(data));
    } else {
        // Without --data the file lives in the platform's per-application data folder.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        options.dataPath = QDir(folder).absoluteFilePath(QStringLiteral("devserver.sqlite"));
    }

    QString error;
    // Each repeated --fail adds one rule in the given order; the first bad one ends the process
    // with the parser's reason.
    for (const QString& text : parser.values(failOption)) {
        const auto rule = FaultRule::parse(text, true, &error);
        if (!rule) fail(QStringLiteral("--fail: ") + error);
        options.failures.append(*rule);
    }
    // --drop and --hang take no status, so an «=» stays part of their path.
    for (const QString& text : parser.values(dropOption)) {
        const auto rule = FaultRule::parse(text, false, &error);
        if (!rule) fail(QStringLiteral("--drop: ") + error);
        options.drops.append(*rule);
    }
    for (const QString& text : parser.values(hangOption)) {
        const auto rule = FaultRule::parse(text, false, &error);
        if (!rule) fail(QStringLiteral("--hang: ") + error);
        options.hangs.append(*rule);
    }

    if (parser.isSet(appVersion)) options.appVersion = parser.value(appVersion);
    // Build numbers are only checked as integers; no relation between the latest and the minimum
    // build is enforced.
    if (parser.isSet(latestBuild)) {
        options.latestBuild = parser.value(latestBuild).toInt(&ok);
        if (!ok) fail(QStringLiteral("--app-latest-build inválido"));
    }
    if (parser.isSet(minimumBuild)) {
        options.minimumBuild = parser.value(minimumBuild).toInt(&ok);
        if (!ok) fail(QStringLiteral("--app-minimum-build inválido"));
    }
    if (parser.isSet(hoy)) {
        // Qt::ISODate reads AAAA-MM-DD; an impossible day or any other format yields an invalid
        // date and ends the process.
        const QDate fecha = QDate::fromString(parser.value(hoy), Qt::ISODate);
        if (!fecha.isValid()) fail(QStringLiteral("--hoy inválido (AAAA-MM-DD)"));
        options.hoy = fecha;
    }
    if (parser.isSet(downloadUrl)) {
        // StrictMode rejects malformed text; the URL must also be https with a host, and is stored
        // in Qt's normalized form.
        const QUrl url(parser.value(downloadUrl), QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
            fail(QStringLiteral("--app-download-url debe ser una dirección https"));
        options.appDownloadUrl = url.toString();
    }
    // Empty when --app-notes is not given.
    options.appNotes = parser.value(notes);

    // Negative values are kept: per the help text they mean ARCA never answers.
    options.arcaDownMs = parser.value(arcaDown).toLongLong(&ok);
    if (!ok) fail(QStringLiteral("--arca-down-ms inválido"));
    options.arcaRetryMs = parser.value(arcaRetry).toInt(&ok);
    // Retries must be at least 10 ms apart.
    if (!ok || options.arcaRetryMs < 10) fail(QStringLiteral("--arca-retry-ms inválido"));
    options.pointStepMs = parser.value(pointStep).toInt(&ok);
    // At least 1 ms between the states of a Point charge.
    if (!ok || options.pointStepMs < 1) fail(QStringLiteral("--point-step-ms inválido"));
    return options;
}

}  // namespace devserver
