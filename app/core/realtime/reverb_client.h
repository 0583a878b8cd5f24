#pragma once
// The desktop's end of the realtime channel of a pairing session: a client of
// the Pusher Channels protocol (version 7) over a WebSocket. It connects to the
// realtime endpoint, has the private channel "private-sesion-pos.<id>"
// authorised by POST "/broadcasting/auth" (form fields "socket_id" and
// "channel_name", the caller's bearer token) and hands every scanned code to
// its caller, in arrival order.
//
// Usage (UI thread):
//
//   ReverbClient& realtime = scope.get<ReverbClient>();
//   realtime.conectarASesion([](const QString& codigo) { … }, sesionId, token);
//   …
//   realtime.desconectar();   // when the dialog closes; nothing is delivered after it
//
// Only "codigo.escaneado" events of the session's own channel whose data (JSON
// text, or an object) carries a non-empty text "codigo" are delivered. The
// connection is kept up: the server's pings are answered; after the server's
// "activity_timeout" of silence the client pings, and no answer within 30 s
// counts as a dead connection. A failed connection, a refused authorisation or
// a protocol error is logged and retried without limit: the first retry at
// once, then after 1, 2, 4 … seconds up to 30 s; a successful subscription
// starts the count again. The channel is subscribed again after every
// connection. conectarASesion on a client that still serves a session closes
// that connection first. The debug log gets four kinds of lines, prefixed
// "ReverbClient: "; none carries the bearer token or the channel signature.

#include "core/realtime/realtime_config.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class ApiClient;
class AppScope;
class QWebSocket;

struct RealtimeTimeouts {
    // The longest silence before the client pings; the server's
    // "activity_timeout" is used when it is shorter.
    std::chrono::milliseconds actividadMaxima{120000};
    // Wait for any answer to a ping before the connection counts as dead.
    std::chrono::milliseconds esperaPong{30000};
    // From opening the WebSocket until the server's connection notice.
    std::chrono::milliseconds esperaConexion{15000};
    // Reconnection: the first retry at once, then this delay, doubled each
    // time up to reintentoMaximo.
    std::chrono::milliseconds reintentoInicial{1000};
    std::chrono::milliseconds reintentoMaximo{30000};
};

class ReverbClient : public QObject {
    Q_OBJECT
public:
    using ManejadorCodigo = std::function<void(const QString& codigo)>;

    // api: the client whose base URL the authorisation path is appended to.
    ReverbClient(ApiClient& api, RealtimeConfig config, RealtimeTimeouts tiempos = {},
                 QString appKey = kRealtimeAppKey);
    ~ReverbClient() override;

    // Built by the application scope from the API base URL.
    static std::unique_ptr<ReverbClient> create(AppScope& scope);

    static QString canalDeSesion(const QString& sesionId);

    // Connects and subscribes to the session's channel; alEscanear is called
    // with each scanned code. Returns once the connection has been started.
    void conectarASesion(ManejadorCodigo alEscanear, QString sesionId, QString token);
    // Stops everything: no more codes, no reconnection. Safe when not connected.
    void desconectar();

    // A session is being served (connecting, subscribed or waiting to retry).
    bool activo() const { return activo_; }
    // The channel subscription of the current connection has succeeded.
    bool suscripto() const { return suscripto_; }
    const RealtimeConfig& config() const { return config_; }

Q_SIGNALS:
    // The server confirmed the channel subscription (after every connection).
    void suscripcionConfirmada();
    // A reconnection was scheduled after a failure, esperaMs from now.
    void reintentoProgramado(qint64 esperaMs);

private:
    void abrir();
    void alRecibir(const QString& mensaje);
    void alEstablecerConexion(const QJsonObject& datos);
    void alRecibirEventoDelCanal(const QJsonValue& datos);
    QCoro::Task<void> suscribir(quint64 conexion, QString socketId);
    void enviar(const QJsonObject& mensaje);
    void falla(const QString& motivo);
    void cerrarSocket();
    void log(const QString& linea) const;

    ApiClient& api_;
    RealtimeConfig config_;
    RealtimeTimeouts tiempos_;
    QString appKey_;

    ManejadorCodigo alEscanear_;
    QString sesionId_;
    QString canal_;
    QString token_;
    QString firma_;  // the last "auth" value, kept only to keep it out of the log

    QWebSocket* socket_ = nullptr;
    quint64 conexion_ = 0;  // bumped for every socket and by desconectar
    bool activo_ = false;
    bool suscripto_ = false;
    int fallasSeguidas_ = 0;  // since the last successful subscription

    QTimer esperaConexion_;
    QTimer actividad_;
    QTimer esperaPong_;
    QTimer reintento_;
};
