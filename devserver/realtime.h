// The realtime endpoint: the Pusher Channels protocol (version 7) over
// WebSocket at "/app/<key>", and the protocol's signed HTTP events API at
// "POST /apps/<app id>/events", both on their own port of 127.0.0.1.
//
// Private channels are joined only with the signature the API's
// "/broadcasting/auth" hands out: "<key>:" + hex HMAC-SHA256 of
// "<socket_id>:<channel>" with the secret. Events that clients send
// ("client-…") are never relayed; the server publishes with publicar().
#pragma once

#include "http.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

class QWebSocket;

namespace devserver {

struct RealtimeSettings {
    QString key;
    QString secret;
    QString appId;
    int activityTimeoutS = 30;
};

// "<key>:<hex HMAC-SHA256(secret, socketId:channel)>", the authorisation of a private channel.
QString channelAuth(const RealtimeSettings& settings, const QString& socketId, const QString& channel);

class RealtimeServer : public QAbstractHttpServer {
public:
    RealtimeServer(RealtimeSettings settings, bool verbose, QObject* parent = nullptr);
    ~RealtimeServer() override;

    // Listens on 127.0.0.1 only; returns the port (the chosen one for 0), or 0.
    quint16 listenLocal(quint16 port);
    const RealtimeSettings& settings() const { return settings_; }

    // Sends the event (data: the JSON text the clients decode) to every
    // connection subscribed to the channel, except exceptSocketId; returns how many.
    int publicar(const QString& channel, const QString& event, const QString& data, const QString& exceptSocketId = {});

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Conexion {
        QWebSocket* socket = nullptr;
        QString socketId;
        QSet<QString> canales;
    };

    void aceptar();
    void recibir(QWebSocket* socket, const QString& mensaje);
    void suscribir(Conexion& conexion, const QJsonObject& datos);
    void cerrar(QWebSocket* socket);
    Response eventos(const QHttpServerRequest& request, const QString& appId);
    static void enviar(QWebSocket* socket, const QJsonObject& mensaje);
    static void enviarError(QWebSocket* socket, const QJsonValue& code, const QString& message);

    RealtimeSettings settings_;
    bool verbose_ = false;
    QHash<QWebSocket*, Conexion> conexiones_;
};

}  // namespace devserver
