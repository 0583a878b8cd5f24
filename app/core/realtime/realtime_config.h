#pragma once
// Where the realtime endpoint is: derived from the API base URL alone. An
// "https" base means production: "wss" on port 443 of the same host; any other
// base (a test or demo server) means "ws" on port 8080.

#include <QString>
#include <QUrl>

// The application key of the realtime server: the same for every business,
// a build setting (KORVALE_REALTIME_KEY).
inline const QString kRealtimeAppKey = QStringLiteral(KORVALE_REALTIME_KEY);

// The client identification sent when connecting (protocol 7).
inline constexpr int kRealtimeProtocolo = 7;
inline const QString kRealtimeCliente = QStringLiteral("korvale-desktop");
inline const QString kRealtimeVersion = QStringLiteral(KORVALE_VERSION);

struct RealtimeConfig {
    bool produccion = false;
    QString scheme;  // "wss" or "ws"
    QString host;
    quint16 port = 0;

    static RealtimeConfig desdeBaseUrl(const QUrl& apiBaseUrl);

    // Tests only: the same configuration on the port of a local test server.
    RealtimeConfig conPuertoDePrueba(quint16 puerto) const;

    // scheme://host:port/app/<key>?protocol=7&client=…&version=…&flash=false
    QUrl urlDeConexion(const QString& appKey = kRealtimeAppKey) const;

    bool operator==(const RealtimeConfig&) const = default;
};
