#include "support/scripted_ws_peer.h"

#include <QHostAddress>
#include <QJsonDocument>

ScriptedWsPeer::ScriptedWsPeer(QObject* parent)
    : QObject(parent),
      server_(std::make_unique<QWebSocketServer>(QStringLiteral("scripted"), QWebSocketServer::NonSecureMode))
{
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_.get(), &QWebSocketServer::newConnection, this, [this] {
        while (server_->hasPendingConnections()) {
            QWebSocket* socket = server_->nextPendingConnection();
            socket->setParent(this);
            auto conexion = std::make_unique<Conexion>();
            Conexion* c = conexion.get();
            c->socket = socket;
            c->url = socket->requestUrl();
            const int numero = int(conexiones_.size()) + 1;
            c->socketId = QStringLiteral("%1.%1").arg(numero);
            conexiones_.push_back(std::move(conexion));
            connect(socket, &QWebSocket::textMessageReceived, this, [this, c](const QString& text) {
                const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
                c->recibidos.append(doc.isObject() ? doc.object() : QJsonObject{{QStringLiteral("raw"), text}});
                if (answerPings && doc.object().value(QLatin1String("event")) == QLatin1String("pusher:ping"))
                    c->socket->sendTextMessage(QStringLiteral(R"({"event":"pusher:pong","data":{}})"));
                Q_EMIT recibido();
            });
            connect(socket, &QWebSocket::disconnected, this, [this, c] {
                c->cerrada = true;
                Q_EMIT recibido();
            });
            if (refuse) {
                socket->close(QWebSocketProtocol::CloseCodeGoingAway);
            } else if (greet) {
                const QJsonObject datos{{QStringLiteral("socket_id"), c->socketId},
                                        {QStringLiteral("activity_timeout"), activityTimeoutS}};
                send(numero - 1,
                     QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher:connection_established")},
                                 {QStringLiteral("data"),
                                  QString::fromUtf8(QJsonDocument(datos).toJson(QJsonDocument::Compact))}});
            }
            Q_EMIT conectado();
        }
    });
}

ScriptedWsPeer::~ScriptedWsPeer()
{
    // The server closes its sockets as it goes, after the connections' records
    // are freed: nothing of this peer may hear them any more.
    for (QWebSocket* socket : findChildren<QWebSocket*>()) socket->disconnect(this);
}

quint16 ScriptedWsPeer::port() const
{
    return server_->serverPort();
}

void ScriptedWsPeer::send(int index, const QJsonObject& frame)
{
    sendRaw(index, QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void ScriptedWsPeer::sendRaw(int index, const QString& text)
{
    if (QWebSocket* socket = at(index).socket) socket->sendTextMessage(text);
}

void ScriptedWsPeer::close(int index)
{
    if (QWebSocket* socket = at(index).socket) socket->abort();
}

void ScriptedWsPeer::confirm(int index, const QString& channel)
{
    send(index,
         QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher_internal:subscription_succeeded")},
                     {QStringLiteral("channel"), channel},
                     {QStringLiteral("data"), QStringLiteral("{}")}});
}

QList<QJsonObject> ScriptedWsPeer::framesNamed(int index, const QString& name) const
{
    QList<QJsonObject> out;
    if (index < 0 || size_t(index) >= conexiones_.size()) return out;
    for (const QJsonObject& frame : conexiones_[size_t(index)]->recibidos)
        if (frame.value(QLatin1String("event")).toString() == name) out.append(frame);
    return out;
}
