// Command-line options of korvale-devserver, including the fault injection
// used by tests (all off by default).
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace devserver {

// "METHOD:PATH" with an optional status ("=STATUS"). PATH is relative to
// "/gestion/api" (a leading "/gestion/api" is accepted and dropped); a final
// "*" matches any rest of the path; METHOD "*" matches every method.
struct FaultRule {
    QString method;
    QString path;
    bool prefix = false;
    int status = 0;

    bool matches(const QString& requestMethod, const QString& requestPath) const;
    static std::optional<FaultRule> parse(const QString& text, bool withStatus, QString* error);
};

struct Options {
    quint16 port = 8000;
    QString dataPath;
    bool reset = false;
    int latencyMs = 0;
    QList<FaultRule> failures;
    QList<FaultRule> drops;
    // Share (0..1) of API requests whose connection is closed without a
    // reply, half of them before serving the request and half after (the
    // request took effect, the reply is lost); the choice follows dropSeed.
    double dropRandom = 0;
    quint64 dropSeed = 1;
    // Requests read and never answered: the connection stays open until the
    // client gives up (a server that accepts and hangs).
    QList<FaultRule> hangs;
    bool verbose = false;
    // The gym side's "today" (memberships, expirations, check-ins); none: the
    // current date in Argentine time.
    std::optional<QDate> hoy;

    // The realtime endpoint (its own port) and its application credentials;
    // an empty secret means the one kept in the data file.
    quint16 wsPort = 8080;
    QString realtimeKey = QStringLiteral(KORVALE_REALTIME_KEY);
    QString realtimeAppId = QStringLiteral("korvale");
    QString realtimeSecret;

    // Published client version ("/app-version").
    QString appVersion = QStringLiteral("0.1.2");
    int latestBuild = 3;
    std::optional<int> minimumBuild;
    QString appDownloadUrl;  // empty: the default address for the platform
    QString appNotes;  // empty: no notes

    // The tax authority stand-in: it does not answer for the first arcaDownMs
    // after start (negative: never); pending vouchers are asked for again
    // every arcaRetryMs.
    qint64 arcaDownMs = 0;
    int arcaRetryMs = 60'000;

    // Card terminals: time between the states of a payment intent (a charge
    // takes three steps; a terminal restart after activation takes three).
    int pointStepMs = 1700;
};

// Parses the process arguments; prints the problem and exits on a bad option.
Options parseOptions(const QStringList& arguments);

}  // namespace devserver
