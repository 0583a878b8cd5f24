#include "core/realtime/reverb_client.h"

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/registro.h"
#include "core/state/app_scope.h"

#include <QJsonDocument>
#include <QWebSocket>

#include <algorithm>

namespace {

const QString kEventoEscaneado = QStringLiteral("codigo.escaneado");
const QString kPrefijoCanal = QStringLiteral("private-sesion-pos.");

// The "data" of a protocol message: JSON text decoded again, or an object as it came.
std::optional<QJsonObject> datosComoObjeto(const QJsonValue& datos)
{
    if (datos.isObject()) return datos.toObject();
    if (!datos.isString()) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(datos.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

QString datosComoTexto(const QJsonValue& datos)
{
    if (datos.isString()) return datos.toString();
    if (datos.isObject()) return QString::fromUtf8(QJsonDocument(datos.toObject()).toJson(QJsonDocument::Compact));
    if (datos.isArray()) return QString::fromUtf8(QJsonDocument(datos.toArray()).toJson(QJsonDocument::Compact));
    return datos.toVariant().toString();
}

QString describirError(const std::exception& e)
{
    if (const auto* api = dynamic_cast<const ApiError*>(&e)) {
        if (!api->hasReply()) return QStringLiteral("autorización del canal sin respuesta del servidor");
        return QStringLiteral("autorización del canal rechazada (HTTP %1)").arg(api->status());
    }
    return QStringLiteral("autorización del canal ilegible");
}

}  // namespace

ReverbClient::ReverbClient(ApiClient& api, RealtimeConfig config, RealtimeTimeouts tiempos, QString appKey)
    : api_(api), config_(std::move(config)), tiempos_(tiempos), appKey_(std::move(appKey))
{
    for (QTimer* timer : {&esperaConexion_, &actividad_, &esperaPong_, &reintento_}) timer->setSingleShot(true);
    esperaConexion_.setInterval(tiempos_.esperaConexion);
    esperaPong_.setInterval(tiempos_.esperaPong);
    connect(&esperaConexion_, &QTimer::timeout, this, [this] { falla(QStringLiteral("tiempo de conexión agotado")); });
    connect(&actividad_, &QTimer::timeout, this, [this] {
        enviar(QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher:ping")},
                           {QStringLiteral("data"), QJsonObject{}}});
        esperaPong_.start();
    });
    connect(&esperaPong_, &QTimer::timeout, this,
            [this] { falla(QStringLiteral("el servidor no respondió al ping")); });
    connect(&reintento_, &QTimer::timeout, this, &ReverbClient::abrir);
}

ReverbClient::~ReverbClient()
{
    desconectar();
}

std::unique_ptr<ReverbClient> ReverbClient::create(AppScope& scope)
{
    ApiClient& api = scope.get<ApiClient>();
    return std::make_unique<ReverbClient>(api, RealtimeConfig::desdeBaseUrl(api.baseUrl()));
}

QString ReverbClient::canalDeSesion(const QString& sesionId)
{
    return kPrefijoCanal + sesionId;
}

void ReverbClient::conectarASesion(ManejadorCodigo alEscanear, QString sesionId, QString token)
{
    // A connection left running would reconnect forever and keep delivering codes.
    desconectar();
    alEscanear_ = std::move(alEscanear);
    sesionId_ = std::move(sesionId);
    canal_ = canalDeSesion(sesionId_);
    token_ = std::move(token);
    activo_ = true;
    fallasSeguidas_ = 0;
    abrir();
    log(QStringLiteral("connect() completó para sesión ") + sesionId_);
}

void ReverbClient::desconectar()
{
    ++conexion_;
    activo_ = false;
    suscripto_ = false;
    alEscanear_ = {};
    for (QTimer* timer : {&esperaConexion_, &actividad_, &esperaPong_, &reintento_}) timer->stop();
    cerrarSocket();
    token_.clear();
    firma_.clear();
    fallasSeguidas_ = 0;
}

void ReverbClient::abrir()
{
    if (!activo_) return;
    cerrarSocket();
    ++conexion_;
    suscripto_ = false;
    socket_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    connect(socket_, &QWebSocket::textMessageReceived, this, &ReverbClient::alRecibir);
    connect(socket_, &QWebSocket::disconnected, this, [this] {
        const int codigo = socket_ ? int(socket_->closeCode()) : 0;
        falla(QStringLiteral("conexión cerrada (código %1)").arg(codigo));
    });
    connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) {
                falla(socket_ ? socket_->errorString() : QStringLiteral("error del socket"));
            });
    esperaConexion_.start();
    socket_->open(config_.urlDeConexion(appKey_));
}

void ReverbClient::cerrarSocket()
{
    if (!socket_) return;
    QWebSocket* socket = std::exchange(socket_, nullptr);
    socket->disconnect(this);
    socket->close();
    socket->deleteLater();
}

void ReverbClient::enviar(const QJsonObject& mensaje)
{
    if (socket_) socket_->sendTextMessage(QString::fromUtf8(QJsonDocument(mensaje).toJson(QJsonDocument::Compact)));
}

void ReverbClient::falla(const QString& motivo)
{
    if (!activo_) return;
    log(QStringLiteral("error de conexión: ") + motivo);
    for (QTimer* timer : {&esperaConexion_, &actividad_, &esperaPong_}) timer->stop();
    cerrarSocket();
    ++conexion_;  // an authorisation still running belongs to the closed connection
    suscripto_ = false;
    // The first retry at once, then growing delays up to the cap.
    using std::chrono::milliseconds;
    milliseconds espera{0};
    if (fallasSeguidas_ > 0) {
        const int pasos = std::min(fallasSeguidas_ - 1, 20);
        espera = std::min(milliseconds(tiempos_.reintentoInicial.count() << pasos), tiempos_.reintentoMaximo);
    }
    ++fallasSeguidas_;
    reintento_.start(espera);
    Q_EMIT reintentoProgramado(espera.count());
}

void ReverbClient::alRecibir(const QString& mensaje)
{
    // Any message shows the connection is alive.
    esperaPong_.stop();
    if (actividad_.interval() > 0 && !esperaConexion_.isActive()) actividad_.start();

    const QJsonDocument doc = QJsonDocument::fromJson(mensaje.toUtf8());
    if (!doc.isObject()) return;
    const QJsonObject objeto = doc.object();
    const QString evento = objeto.value(QLatin1String("event")).toString();
    const QJsonValue datos = objeto.value(QLatin1String("data"));

    if (evento == QLatin1String("pusher:connection_established")) {
        alEstablecerConexion(datosComoObjeto(datos).value_or(QJsonObject{}));
    } else if (evento == QLatin1String("pusher:ping")) {
        enviar(QJsonObject{{QStringLiteral("event"), QStringLiteral("pusher:pong")},
                           {QStringLiteral("data"), QJsonObject{}}});
    } else if (evento == QLatin1String("pusher:error")) {
        const QJsonObject error = datosComoObjeto(datos).value_or(QJsonObject{});
        const QJsonValue codigo = error.value(QLatin1String("code"));
        const QString numero = codigo.isDouble() ? QLatin1Char(' ') + QString::number(codigo.toInteger()) : QString();
        falla(QStringLiteral("pusher:error%1: %2").arg(numero, error.value(QLatin1String("message")).toString()));
    } else if (objeto.value(QLatin1String("channel")).toString() == canal_) {
        if (evento == QLatin1String("pusher_internal:subscription_succeeded")) {
            suscripto_ = true;
            fallasSeguidas_ = 0;
            Q_EMIT suscripcionConfirmada();
        } else if (evento == QLatin1String("pusher:subscription_error")) {
            falla(QStringLiteral("suscripción rechazada"));
        } else if (evento == kEventoEscaneado) {
            alRecibirEventoDelCanal(datos);
        }
    }
}

void ReverbClient::alEstablecerConexion(const QJsonObject& datos)
{
    const QString socketId = datos.value(QLatin1String("socket_id")).toString();
    if (socketId.isEmpty()) {
        falla(QStringLiteral("aviso de conexión sin socket_id"));
        return;
    }
    esperaConexion_.stop();
    using std::chrono::milliseconds;
    milliseconds actividad = tiempos_.actividadMaxima;
    const qint64 sugerida = datos.value(QLatin1String("activity_timeout")).toInteger();
    if (sugerida > 0) actividad = std::min(actividad, milliseconds(sugerida * 1000));
    actividad_.start(actividad);

    log(QStringLiteral("conexión establecida, suscribiendo al canal ") + sesionId_);
    suscribir(conexion_, socketId);
}

QCoro::Task<void> ReverbClient::suscribir(quint64 conexion, QString socketId)
{
    QPointer<ReverbClient> self(this);
    QueryParams campos{{QStringLiteral("socket_id"), socketId}, {QStringLiteral("channel_name"), canal_}};
    HeaderList headers{{"Authorization", "Bearer " + token_.toUtf8()}, {"Accept", "application/json"}};
    // Named locals before the co_await: the coroutine rule (docs/architecture.md).
    QString ruta = QStringLiteral("/broadcasting/auth");
    QString auth;
    QString motivo;
    try {
        const QJsonValue respuesta = co_await api_.postForm(std::move(ruta), std::move(campos), std::move(headers));
        auth = respuesta.toObject().value(QLatin1String("auth")).toString();
        if (auth.isEmpty()) motivo = QStringLiteral("autorización del canal sin \"auth\"");
    } catch (const std::exception& e) {
        motivo = describirError(e);
    }
    if (!self || conexion != conexion_ || !activo_) co_return;
    if (!motivo.isEmpty()) {
        falla(motivo);
        co_return;
    }
    firma_ = auth;
    enviar(QJsonObject{
        {QStringLiteral("event"), QStringLiteral("pusher:subscribe")},
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("auth"), auth}, {QStringLiteral("channel"), canal_}}}});
}

void ReverbClient::alRecibirEventoDelCanal(const QJsonValue& datos)
{
    log(QStringLiteral("evento recibido: ") + datosComoTexto(datos));
    const std::optional<QJsonObject> objeto = datosComoObjeto(datos);
    if (!objeto) return;
    const QJsonValue codigo = objeto->value(QLatin1String("codigo"));
    if (!codigo.isString() || codigo.toString().isEmpty()) return;
    // A copy: the handler may disconnect or connect again, replacing it.
    const ManejadorCodigo manejador = alEscanear_;
    if (manejador) manejador(codigo.toString());
}

void ReverbClient::log(const QString& linea) const
{
    QString texto = QStringLiteral("ReverbClient: ") + linea;
    // Server texts may echo what was sent; the token and the signature never reach the log.
    for (const QString& secreto : {token_, firma_})
        if (!secreto.isEmpty()) texto.replace(secreto, QStringLiteral("[oculto]"));
    if (!firma_.isEmpty()) {
        const QString soloFirma = firma_.section(QLatin1Char(':'), 1);
        if (!soloFirma.isEmpty()) texto.replace(soloFirma, QStringLiteral("[oculto]"));
    }
    qCDebug(lcRealtime).noquote() << texto;
}
