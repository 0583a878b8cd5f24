#pragma once
// A scripted WebSocket peer for realtime client tests: a WebSocket server on
// 127.0.0.1 that records every connection (its request URL and the text
// frames it received) and lets the test send frames, close a connection or
// refuse new ones. Nothing is answered on its own unless greet is set: then
// each new connection gets "pusher:connection_established" with socket id
// "<n>.<n>" (n: the connection's number from 1) and the given activity_timeout.

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>

class ScriptedWsPeer : public QObject {
    Q_OBJECT
public:
    struct Conexion {
        QPointer<QWebSocket> socket;
        QUrl url;
        QString socketId;
        QList<QJsonObject> recibidos;  // text frames decoded (non-JSON frames as {"raw": text})
        bool cerrada = false;
    };

    explicit ScriptedWsPeer(QObject* parent = nullptr);
    ~ScriptedWsPeer() override;

    quint16 port() const;

    // Greet each new connection with the connection notice (default on).
    bool greet = true;
    int activityTimeoutS = 120;
    // Close each new connection at once (a server that refuses the client).
    bool refuse = false;
    // Answer each "pusher:ping" of the client with "pusher:pong".
    bool answerPings = false;

    int count() const { return int(conexiones_.size()); }
    Conexion& at(int index) { return *conexiones_[size_t(index)]; }
    Conexion& last() { return *conexiones_.back(); }

    void send(int index, const QJsonObject& frame);
    void sendRaw(int index, const QString& text);
    void close(int index);
    // The subscription confirmation of channel on connection index.
    void confirm(int index, const QString& channel);

    // The frames of connection index whose "event" is name (none before it connects).
    QList<QJsonObject> framesNamed(int index, const QString& name) const;

Q_SIGNALS:
    void conectado();
    void recibido();

private:
    std::unique_ptr<QWebSocketServer> server_;
    std::vector<std::unique_ptr<Conexion>> conexiones_;
};
